/*
 * Reads a set of paths through one function with a limit of 100 bytes and checks which are
 * accepted, what text comes back and what the refusal says. Special files matter because reading
 * one could block or never end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/text_file.h"
#include "support/test_support.h"

using namespace tv;

TEST(TextFile, ReadsRegularFilesAndRefusesEverythingElse) {
    tvtest::TempDir dir;
    tvtest::writeFile(dir / "plain.txt", "line 1\nline 2\n");
    tvtest::writeFile(dir / "empty.txt", "");
    tvtest::writeFile(dir / "big.txt", std::string(101, 'x'));
    // Exactly at the limit and still accepted; one byte more, as in big.txt, is refused.
    tvtest::writeFile(dir / "limit.txt", std::string(100, 'x'));
    std::filesystem::create_symlink(dir / "plain.txt", dir / "link.txt");
    std::filesystem::create_directories(dir / "folder");
    // Nobody ever writes to it: opening it for reading the usual way waits for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Links are followed and judged by their target, so this one is refused like the pipe, while
    // link.txt reads as the plain file.
    std::filesystem::create_symlink(dir / "fifo", dir / "fifo_link");

    // A null text means refusal, which keeps it apart from the empty file, a successful read of no
    // text.
    struct Case {
        std::filesystem::path file;
        const char* text;   // nullptr: refused
        const char* error;  // part of the message when refused
    };
    const std::string limit(100, 'x');
    const Case cases[] = {
        {dir / "plain.txt", "line 1\nline 2\n", ""},
        {dir / "empty.txt", "", ""},
        {dir / "link.txt", "line 1\nline 2\n", ""},
        {dir / "limit.txt", limit.c_str(), ""},
        {dir / "big.txt", nullptr, "is larger than 100 bytes"},
        {dir / "none.txt", nullptr, "no such file"},
        {dir / "plain.txt" / "below", nullptr, "no such file"},
        {dir / "folder", nullptr, "is a folder, not a file"},
        {dir / "fifo", nullptr, "is not a regular file"},
        {dir / "fifo_link", nullptr, "is not a regular file"},
        {"/dev/zero", nullptr, "is not a regular file"},
        {"/dev/null", nullptr, "is not a regular file"},
    };
    for (const Case& c : cases) {
        // The starting text shows what the call did to it: an empty file must replace it with
        // nothing, and a refusal must leave it as it was.
        std::string text = "before", error;
        const bool read = readTextFile(c.file, text, error, 100);
        EXPECT_EQ(read, c.text != nullptr) << c.file << ": " << error;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.file;
        } else {
            EXPECT_EQ(text, "before") << c.file;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
        }
    }
}
