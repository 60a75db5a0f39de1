// Prints the calculation's answers for a stream of records on standard
// input, one line per answer, so that the native core and its WebAssembly
// build can be compared byte for byte. A record is one kind byte ('F'), a
// 4-byte little-endian length and that many bytes: up to four field texts
// separated by 0xFF bytes. The answers are each field's value as read,
// then the index of the page's answer for the four (what the page's
// module gives).
#include "answer_index.h"
#include "field_reader.h"
#include "four_fields.h"
#include "risk.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

void answer_fields(std::string_view payload)
{
    const std::array<std::string, 4> fields = split_into_fields(payload);
    for (const std::string& field : fields) {
        const std::optional<std::int64_t> value = risk::parse_field_integer(field);
        if (value)
            std::printf("  value %lld\n", static_cast<long long>(*value));
        else
            std::printf("  not a number\n");
    }
    std::printf("  answer %u\n", static_cast<unsigned>(web::answer_index(risk::read_indicators(fields))));
}

bool read_exactly(void* buffer, std::size_t size)
{
    return std::fread(buffer, 1, size, stdin) == size;
}

}  // namespace

int main()
{
    std::string payload;
    for (unsigned long record = 0;; ++record) {
        unsigned char header[5];
        if (!read_exactly(header, 1))
            break;
        if (!read_exactly(header + 1, 4)) {
            std::fputs("risk_answers: record cut short\n", stderr);
            return 1;
        }
        const std::uint32_t length = header[1] | header[2] << 8 | header[3] << 16 |
                                     static_cast<std::uint32_t>(header[4]) << 24;
        payload.resize(length);
        if (!read_exactly(payload.data(), length)) {
            std::fputs("risk_answers: record cut short\n", stderr);
            return 1;
        }
        std::printf("record %lu\n", record);
        if (header[0] == 'F') {
            answer_fields(payload);
        } else {
            std::fprintf(stderr, "risk_answers: record %lu has an unknown kind\n", record);
            return 1;
        }
    }
    return 0;
}
