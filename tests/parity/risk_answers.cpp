// Prints the calculation's answers for a stream of records on standard
// input, one line per answer, so that two builds of the library (native and
// WebAssembly) can be compared byte for byte. A record is one kind byte, a
// 4-byte little-endian length and that many bytes:
//   'F'  up to four field texts separated by 0xFF bytes: each field's value
//        as read, then the update evaluate_fields gives for the four
//   'D'  eight bytes of a double (little-endian): its text
#include "field_reader.h"
#include "four_fields.h"
#include "number_writer.h"
#include "risk.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void print_member(const char* name, const std::optional<std::string>& member)
{
    if (member)
        std::printf("  %s=%s\n", name, member->c_str());
    else
        std::printf("  %s absent\n", name);
}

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
    const risk::DisplayUpdate update = risk::evaluate_fields(fields);
    print_member("z_text", update.z_text);
    print_member("p_text", update.p_text);
    print_member("verdict_text", update.verdict_text);
    print_member("verdict_colour", update.verdict_colour);
}

void answer_double(std::string_view payload)
{
    double value;
    std::memcpy(&value, payload.data(), sizeof value);
    std::printf("  %s\n", risk::format_number(value).c_str());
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
        } else if (header[0] == 'D' && length == sizeof(double)) {
            answer_double(payload);
        } else {
            std::fprintf(stderr, "risk_answers: record %lu has an unknown kind\n", record);
            return 1;
        }
    }
    return 0;
}
