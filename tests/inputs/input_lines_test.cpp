// The lines of an input file read a buffer at a time, and the bound on a
// line's length, as a scenario and a sheet meet them.
#include "inputs/input_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "inputs/input_file_error.h"
#include "inputs/variant_sheet.h"

namespace zevlon {
namespace {

std::string WrittenFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "zevlon_input_lines_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> AllLines(InputLines& lines) {
    std::vector<std::string> all;
    for (std::string line; lines.Next(line);) {
        EXPECT_EQ(lines.LineNumber(), static_cast<std::int64_t>(all.size()) + 1);
        all.push_back(line);
    }
    return all;
}

// Lines of every length up to the longest, "\n" and "\r\n", across the
// buffers of a file, and the last without a line break: the same lines as
// the text in memory.
TEST(InputLines, AFileReadsAsItsText) {
    std::string text;
    std::vector<std::string> expected;
    for (std::size_t length :
         {0UL, 1UL, 4095UL, 65535UL, 7UL, kMaxInputLineBytes, 3UL, kMaxInputLineBytes, 0UL, 12UL}) {
        expected.push_back(std::string(length, static_cast<char>('a' + expected.size())));
        text += expected.back() + (expected.size() % 2 ? "\r\n" : "\n");
    }
    text += "last";
    expected.push_back("last");
    InputLines inMemory(text, "lines.txt");
    EXPECT_EQ(AllLines(inMemory), expected);
    InputLines file = InputLines::File(WrittenFile("lines.txt", text));
    EXPECT_EQ(AllLines(file), expected);
    std::string line;
    EXPECT_FALSE(file.Next(line));  // and stays at the end
}

// A line beyond the bound stops the sheet at that line, in memory and in a
// file, where the line runs over the buffers.
TEST(InputLines, ALineTooLongStopsTheSheetAtItsLine) {
    const std::string text = "z0\n1\n" + std::string(3 * kMaxInputLineBytes, '2') + "\n3\n";
    const std::string path = WrittenFile("long.csv", text);
    InputLines inMemory(text, path);
    InputLines file = InputLines::File(path);
    for (InputLines* lines : {&inMemory, &file}) {
        VariantSheet sheet(*lines, DefaultInputs());
        VariantRow row;
        ASSERT_TRUE(sheet.Next(row));
        EXPECT_TRUE(row.Inputs);
        try {
            sheet.Next(row);
            ADD_FAILURE() << "the long line read";
        } catch (const InputFileError& error) {
            EXPECT_EQ(std::string(error.what()), path + ":3: строка длиннее 65536 байт");
        }
    }
}

// A quote left open gathers the lines after it into one record: the record
// has the line's bound, so the rest of a long sheet is not held.
TEST(InputLines, ARecordTooLongStopsTheSheetAtItsFirstLine) {
    std::string text = "id,z0\n1,1\n\"open,2\n";
    while (text.size() < 2 * kMaxInputLineBytes) text += "2,3\n";
    InputLines lines(text, "open.csv");
    VariantSheet sheet(lines, DefaultInputs());
    VariantRow row;
    ASSERT_TRUE(sheet.Next(row));
    EXPECT_TRUE(row.Inputs);
    try {
        sheet.Next(row);
        ADD_FAILURE() << "the open quote gathered the sheet";
    } catch (const InputFileError& error) {
        EXPECT_EQ(std::string(error.what()), "open.csv:3: запись длиннее 65536 байт");
    }
}

}  // namespace
}  // namespace zevlon
