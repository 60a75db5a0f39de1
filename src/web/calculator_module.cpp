// The page's way into the calculation: the script writes the four field
// texts (UTF-8) into buffers of the module's memory, calls `evaluate`, and
// reads the update back. Nothing is kept between presses but the buffers.
#include "risk.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::array<std::string, 4> field_texts;

// What the script reads after `evaluate`: for z_text, p_text, verdict_text
// and verdict_colour in turn, the address and length of the text; address
// 0 marks a member that is absent.
struct MemberView {
    std::uint32_t address;
    std::uint32_t length;
};
risk::DisplayUpdate last_update;
std::array<MemberView, 4> update_view;

MemberView view_of(const std::optional<std::string>& member)
{
    if (!member)
        return {0, 0};
    return {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(member->data())),
            static_cast<std::uint32_t>(member->size())};
}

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

extern "C" __attribute__((export_name("evaluate"))) const MemberView* evaluate()
{
    last_update = risk::evaluate_fields(field_texts);
    update_view = {view_of(last_update.z_text), view_of(last_update.p_text),
                   view_of(last_update.verdict_text), view_of(last_update.verdict_colour)};
    return update_view.data();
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
