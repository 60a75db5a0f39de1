// The page's way into the calculation: the script writes the four field
// texts (UTF-8) into buffers of the module's memory and calls `read_fields`,
// which reads them as the core does and names one of the page's answers.
// The answers themselves, the core's texts for the sixteen sets of
// indicators and for fields that are not all 0 or 1, are written into the
// page when it is built, by the same core built for the build machine; so
// the module needs neither the number writer nor its tables, and is small
// enough to be ready soon after the page is read. Nothing is kept between
// presses but the buffers, and nothing else asks for memory: so the buffers
// take pages of their own, and the module links no allocator.
#include "answer_index.h"
#include "risk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

struct FieldBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
};

std::array<FieldBuffer, 4> fields;

constexpr std::size_t page_size = 65536;

// Fresh pages at the end of the memory, which nothing else uses; a buffer
// that outgrows its pages leaves them behind, so it at least doubles, and
// the pages left behind never add up to more than the buffer itself.
void grow(FieldBuffer& buffer, std::size_t length)
{
    const std::size_t wanted = std::max(length, 2 * buffer.capacity);
    const std::size_t pages = wanted / page_size + 1;
    const std::size_t first = __builtin_wasm_memory_grow(0, pages);
    if (first == static_cast<std::size_t>(-1))
        __builtin_trap();
    buffer.data = reinterpret_cast<char*>(first * page_size);
    buffer.capacity = pages * page_size;
}

}  // namespace

// Room for `length` bytes of field `field` (0 to 3); the script fills it.
// Growing it grows the memory, so views of it are taken afresh.
extern "C" __attribute__((export_name("field_buffer"))) char* field_buffer(std::uint32_t field,
                                                                           std::uint32_t length)
{
    if (field >= fields.size())
        return nullptr;
    FieldBuffer& buffer = fields[field];
    if (buffer.data == nullptr || length > buffer.capacity)
        grow(buffer, length);
    buffer.length = length;
    return buffer.data;
}

// Which of the page's answers the fields call for (answer_index.h).
extern "C" __attribute__((export_name("read_fields"))) std::uint32_t read_fields()
{
    std::array<std::string_view, 4> texts;
    for (std::size_t k = 0; k < fields.size(); ++k)
        texts[k] = std::string_view(fields[k].data, fields[k].length);
    return web::answer_index(risk::read_indicators(texts));
}
