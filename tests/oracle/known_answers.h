// The suites' shared record of the known answers (tests/oracle/answers.tsv,
// whose header says what each column holds), for the unit tests.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace known {

struct Answer {
    std::array<int, 4> markers;
    std::array<std::string, 4> fields;  // the markers as field texts
    std::string z_line, p_line, verdict, colour;
};

struct Table {
    std::vector<Answer> accepted;  // the sixteen marker sets, in the table's order
    std::string rejected;          // the first line's message for bad input
};

[[noreturn]] inline void fail(const std::string& why)
{
    std::cerr << CARDIO_ANSWERS_TABLE << ": " << why << '\n';
    std::exit(1);
}

inline std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> found;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');)
        found.push_back(cell);
    return found;
}

inline Answer accepted_row(const std::vector<std::string>& row)
{
    Answer answer{{}, {}, row[1], row[2], row[3], row[4]};
    for (std::size_t i = 0; i < 4; ++i) {
        answer.fields[i] = row[0].substr(i, 1);
        answer.markers[i] = answer.fields[i] == "1" ? 1 : 0;
    }
    return answer;
}

inline Table read_table()
{
    std::ifstream file(CARDIO_ANSWERS_TABLE);
    if (!file)
        fail("cannot read it");
    Table table;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> row = cells(line);
        if (row.size() != 5)
            fail("not five cells: " + line);
        if (row[0] == "rejected")
            table.rejected = row[1];
        else
            table.accepted.push_back(accepted_row(row));
    }
    if (table.accepted.size() != 16 || table.rejected.empty())
        fail("not sixteen marker sets and the rejected input");
    return table;
}

inline const Table& table()
{
    static const Table read = read_table();
    return read;
}

// The answer for these four markers.
inline const Answer& answer(const std::array<int, 4>& markers)
{
    for (const Answer& row : table().accepted)
        if (row.markers == markers)
            return row;
    fail("no row for these markers");
}

// The number after a line's "Z: " or "P: ".
inline std::string number_of(const std::string& line)
{
    return line.substr(line.find(' ') + 1);
}

}  // namespace known
