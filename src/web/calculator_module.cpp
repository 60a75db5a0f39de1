// The page's way into the calculation: the script writes the four field
// texts (UTF-8) into buffers of the module's memory and calls `read_fields`,
// which reads them as the core does and names one of the page's answers.
// The answers themselves, the core's texts for the sixteen sets of
// indicators and for fields that are not all 0 or 1, are written into the
// page when it is built, by the same core built for the build machine; so
// the module needs neither the number writer nor its tables, and is small
// enough to be ready soon after the page is read. Nothing is kept between
// presses but the buffers.
#include "answer_index.h"
#include "risk.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::array<std::string, 4> field_texts;

}  // namespace

// Room for `length` bytes of field `field` (0 to 3); the script fills it.
// Growing it may grow the memory, so views of it are taken afresh.
extern "C" __attribute__((export_name("field_buffer"))) char* field_buffer(std::uint32_t field,
                                                                           std::uint32_t length)
{
    if (field >= field_texts.size())
        return nullptr;
    std::string& text = field_texts[field];
    text.resize(length);
    return text.data();
}

// Which of the page's answers the fields call for (answer_index.h).
extern "C" __attribute__((export_name("read_fields"))) std::uint32_t read_fields()
{
    return web::answer_index(risk::read_indicators(field_texts));
}

// The C++ library reports a broken precondition (a length beyond the
// memory, say) through this hook, by default with a message printed through
// the C library's stdio. The page has no console to print to, so it traps
// at once, and the module needs no stdio at all.
void std::__libcpp_verbose_abort(const char*, ...)
{
    __builtin_trap();
}

// The C++ library's own operator new reports a failure through its
// terminate handler and stdio; here, running out of memory traps instead.
void* operator new(std::size_t size)
{
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    __builtin_trap();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
