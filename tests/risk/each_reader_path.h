// The reader's tests run once on each of its paths that this build and
// processor have (reader_paths.h), forced in turn: a suite whose fixture is
// OnEachReaderPath and that is instantiated with
//   INSTANTIATE_TEST_SUITE_P(, Suite, every_reader_path(), reader_path_name);
// has each test once a path, its name ending in the path's ("/avx2").
#pragma once

#include "reader_paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace risk::reader_paths {

// For the tests' messages: the path's name, not its bytes.
inline void PrintTo(Path path, std::ostream* out)
{
    *out << name(path);
}

}  // namespace risk::reader_paths

class OnEachReaderPath : public testing::TestWithParam<risk::reader_paths::Path> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(risk::reader_paths::force(GetParam()));
        ASSERT_EQ(risk::reader_paths::current(), GetParam());
    }
    void TearDown() override { risk::reader_paths::force(path_before); }

private:
    const risk::reader_paths::Path path_before = risk::reader_paths::current();
};

inline auto every_reader_path()
{
    return testing::ValuesIn(risk::reader_paths::available());
}

inline std::string reader_path_name(const testing::TestParamInfo<risk::reader_paths::Path>& info)
{
    return std::string(risk::reader_paths::name(info.param));
}
