// The DOS layer's host buffers and folder cache: files are read and written
// through large buffers under the handles and folders are read once until
// they change, while every call of the program gives what it gave before.
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A scratch folder as drive D:.
class DosBuffers : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = scratch_dir(std::string("dos_buffers_") + info->name()) + "/drive";
        mkdir(root.c_str(), 0777);
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        dos_reinitialize();
    }
    void TearDown() override {
        dos_test_host_calls_off();
        unsetenv("TANODRAW_DRIVE_D");
        dos_reinitialize();
    }
    std::string host(const std::string& relative) const { return root + "/" + relative; }

    // Sets a host folder's modification time seconds from now.
    static void set_folder_time(const std::string& folder, int seconds) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        struct timespec times[2] = {now, now};
        times[1].tv_sec += seconds;
        ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    }

    // Waits until the folder has not changed for longer than the host's
    // timestamps can tell apart (the layer reads a folder changed more
    // recently again at its next use).
    static void wait_until_unchanged(const std::string& folder) {
        for (;;) {
            struct stat st;
            ASSERT_EQ(stat(folder.c_str(), &st), 0);
            struct timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            auto ns = [](const struct timespec& t) { return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec; };
            int64_t last = std::max(ns(st.st_mtim), ns(st.st_ctim));
            int64_t margin = st.st_mtim.tv_nsec == 0 || st.st_ctim.tv_nsec == 0 ? 2100000000LL : 100000000LL;
            if (ns(now) > last + margin) return;
            struct timespec step = {0, 10000000};
            nanosleep(&step, nullptr);
        }
    }

    static std::vector<std::string> listing(const std::string& pattern) {
        std::vector<std::string> names;
        DosFindData data;
        for (int e = dos_find_first(pattern.c_str(), 0, &data); e == 0; e = dos_find_next(&data))
            names.push_back(data.name);
        return names;
    }

    static int host_writes() {
        int writes = 0;
        for (int i = 1; i <= dos_test_host_call_count(); ++i)
            if (std::strcmp(dos_test_host_call_name(i), "write") == 0) ++writes;
        return writes;
    }
};

std::string some_text(size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < bytes) {
        unsigned r = random() % 40;
        text += r == 0 ? '\n' : static_cast<char>('a' + r % 26);
    }
    return text;
}

std::string with_cr_lf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A file written in the program's small pieces reaches the host in a few
// large writes, with the same bytes (CR LF in text mode) as before.
TEST_F(DosBuffers, SmallWritesReachTheHostInLargePieces) {
    const std::string text = some_text(3 << 20, 1);
    for (const char* mode : {"w", "wb"}) {
        DosFile* f = dos_fopen("D:\\OUT.TXT", mode);
        ASSERT_NE(f, nullptr);
        dos_test_count_host_calls();
        for (size_t at = 0; at < text.size(); at += 512)
            ASSERT_EQ(dos_fwrite(text.data() + at, std::min<size_t>(512, text.size() - at), f),
                      std::min<size_t>(512, text.size() - at));
        ASSERT_EQ(dos_fclose(f), 0);
        const int writes = host_writes();
        dos_test_host_calls_off();
        const bool text_mode = std::strcmp(mode, "w") == 0;
        EXPECT_TRUE(read_file(host("OUT.TXT")) == (text_mode ? with_cr_lf(text) : text)) << mode;
        EXPECT_GE(writes, 3) << mode;
        EXPECT_LE(writes, 4) << mode;
    }
}

// What waits under a handle is in the file for every other look at it: a
// second open, a directory search, the attributes, a stamp.
TEST_F(DosBuffers, WhatWaitsIsSeenByEveryOtherLookAtTheFile) {
    DosFile* out = dos_fopen("D:\\NOTE.TXT", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(dos_fputs("twelve bytes", out), 0);
    ASSERT_EQ(dos_fflush(out), 0);
    DosFindData found;
    ASSERT_EQ(dos_find_first("D:\\NOTE.TXT", 0, &found), 0);
    EXPECT_EQ(found.size, 12u);
    DosFileStamp stamp{}, expected{};
    ASSERT_EQ(dos_file_stamp("D:\\NOTE.TXT", &stamp), 0);
    EXPECT_EQ(stamp.size, 12u);
    DosFile* in = dos_fopen("D:\\NOTE.TXT", "rb");
    ASSERT_NE(in, nullptr);
    char buffer[32] = {};
    EXPECT_EQ(dos_fread(buffer, sizeof buffer, in), 12u);
    EXPECT_STREQ(buffer, "twelve bytes");
    ASSERT_EQ(dos_stream_stamp(in, &expected), 0);
    EXPECT_TRUE(dos_same_stamp(stamp, expected));
    dos_fclose(in);
    EXPECT_EQ(dos_fclose(out), 0);
}

// A write the host refuses after the handle took the bytes (a full disk)
// is reported by the later writes and the close, and a replacement made of
// such bytes does not take the file's name.
TEST_F(DosBuffers, AWriteRefusedLaterIsReportedByTheCloseAndTheCommit) {
    DosFile* f = dos_fopen("D:\\FULL.TXT", "wb");
    ASSERT_NE(f, nullptr);
    dos_test_fail_host_call(1, ENOSPC);
    const std::string bytes(100000, 'x');
    for (size_t at = 0; at < bytes.size(); at += 512) dos_fwrite(bytes.data() + at, std::min<size_t>(512, bytes.size() - at), f);
    EXPECT_NE(dos_fclose(f), 0);
    dos_test_host_calls_off();

    write_file(host("CHART.TNO"), "old");
    DosFile* r = dos_replace_open("D:\\CHART.TNO", "wb", 0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(dos_fwrite(bytes.data(), 3000, r), 3000u);
    dos_test_count_host_calls();
    int writes_before = dos_test_host_call_count();
    EXPECT_EQ(writes_before, 0) << "the bytes wait under the handle";
    dos_test_fail_host_call(1, ENOSPC);
    EXPECT_NE(dos_replace_commit(r, nullptr), 0);
    dos_test_host_calls_off();
    EXPECT_EQ(read_file(host("CHART.TNO")), "old");
}

// Reading through the buffer, in pieces of every size and with seeks and
// tells in between, gives the file's bytes at the positions DOS gives.
TEST_F(DosBuffers, ReadsSeeksAndTellsKeepThePosition) {
    const std::string bytes = some_text(2500000, 2);
    write_file(host("BIG.DAT"), bytes);
    DosFile* f = dos_fopen("D:\\BIG.DAT", "rb");
    ASSERT_NE(f, nullptr);
    std::mt19937 random(3);
    long at = 0;
    std::vector<char> buffer(300000);
    for (int step = 0; step < 400; ++step) {
        switch (random() % 4) {
        case 0: {
            size_t want = random() % (step % 7 == 0 ? buffer.size() : 5000);
            size_t got = dos_fread(buffer.data(), want, f);
            size_t expected = std::min(want, bytes.size() - static_cast<size_t>(at));
            ASSERT_EQ(got, expected) << step;
            ASSERT_EQ(std::string(buffer.data(), got), bytes.substr(static_cast<size_t>(at), got)) << step;
            at += static_cast<long>(got);
            break;
        }
        case 1: {
            long to = static_cast<long>(random() % bytes.size());
            ASSERT_EQ(dos_fseek(f, to, 0), 0);
            at = to;
            break;
        }
        case 2: {
            long by = static_cast<long>(random() % 20000) - 10000;
            if (at + by < 0) by = -at;
            if (at + by > static_cast<long>(bytes.size())) by = static_cast<long>(bytes.size()) - at;
            ASSERT_EQ(dos_fseek(f, by, 1), 0);
            at += by;
            break;
        }
        default: ASSERT_EQ(dos_ftell(f), at) << step;
        }
    }
    ASSERT_EQ(dos_fseek(f, 0, 2), 0);
    EXPECT_EQ(dos_ftell(f), static_cast<long>(bytes.size()));
    dos_fclose(f);

    // Writing: the position counts what waits; a seek puts later bytes
    // where it says; appending goes to the end.
    DosFile* w = dos_fopen("D:\\PATCH.DAT", "wb");
    ASSERT_NE(w, nullptr);
    dos_fputs("0123456789", w);
    EXPECT_EQ(dos_ftell(w), 10);
    ASSERT_EQ(dos_fseek(w, 2, 0), 0);
    dos_fputs("ab", w);
    EXPECT_EQ(dos_ftell(w), 4);
    ASSERT_EQ(dos_fclose(w), 0);
    DosFile* a = dos_fopen("D:\\PATCH.DAT", "ab");
    ASSERT_NE(a, nullptr);
    dos_fputs("end", a);
    ASSERT_EQ(dos_fclose(a), 0);
    EXPECT_EQ(read_file(host("PATCH.DAT")), "01ab456789end");
}

// Opening a diagram in a folder of 10,000 files with long names reads the
// folder once: the open's two reads of the file, its stamp, its attributes
// and a search all find the names, and the aliases, of that one reading.
TEST_F(DosBuffers, AFolderOfManyLongNamesIsReadOnceForAnOpen) {
    for (int i = 0; i < 10000; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "Quarterly report of the northern region %05d.txt", i);
        int fd = open(host(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    write_file(host("CHART.TNO"), std::string(50000, 'c'));
    wait_until_unchanged(root);
    dos_reinitialize();

    const long before = dos_test_folder_reads();
    for (int pass = 0; pass < 2; ++pass) {
        DosFile* f = dos_fopen("D:\\CHART.TNO", "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        while (dos_fread(buffer, sizeof buffer, f) > 0) {
        }
        if (pass == 1) {
            DosFileStamp stamp;
            EXPECT_EQ(dos_stream_stamp(f, &stamp), 0);
        }
        dos_fclose(f);
    }
    uint8_t attributes = 0;
    EXPECT_EQ(dos_get_attributes("D:\\CHART.TNO", &attributes), 0);
    EXPECT_EQ(listing("D:\\*.TNO"), std::vector<std::string>{"CHART.TNO"});
    // Long names by their aliases and typed in full, in any case.
    DosFile* by_alias = dos_fopen("D:\\QUARTE~1.TXT", "rb");
    EXPECT_NE(by_alias, nullptr);
    dos_fclose(by_alias);
    DosFile* by_name = dos_fopen("D:\\quarterly REPORT of the northern region 09999.txt", "rb");
    EXPECT_NE(by_name, nullptr);
    dos_fclose(by_name);
    EXPECT_EQ(dos_test_folder_reads() - before, 1);

    // The aliases are those a fresh reading gives.
    std::vector<std::string> cached = listing("D:\\*.TXT");
    dos_reinitialize();
    EXPECT_EQ(listing("D:\\*.TXT"), cached);
    EXPECT_EQ(cached.size(), 10000u);
    EXPECT_EQ(cached.front(), "QUARTE~1.TXT");
}

// A kept listing goes when the folder changes: a file another program makes
// (its times change), one whose maker puts the old modification time back
// (its change time still moves), and the program's own files.  A folder
// whose time does not lie safely in the past is read at every use.
TEST_F(DosBuffers, AChangedFolderIsReadAgain) {
    write_file(host("ONE.TNO"), "1");
    wait_until_unchanged(root);
    dos_reinitialize();
    EXPECT_EQ(listing("D:\\*.TNO"), std::vector<std::string>{"ONE.TNO"});
    long reads = dos_test_folder_reads();
    EXPECT_EQ(listing("D:\\*.TNO"), std::vector<std::string>{"ONE.TNO"});
    EXPECT_EQ(dos_test_folder_reads(), reads);

    write_file(host("TWO.TNO"), "2");
    EXPECT_EQ(listing("D:\\*.TNO"), (std::vector<std::string>{"ONE.TNO", "TWO.TNO"}));

    struct stat before;
    wait_until_unchanged(root);
    ASSERT_EQ(stat(root.c_str(), &before), 0);
    EXPECT_EQ(listing("D:\\*.TNO").size(), 2u);
    write_file(host("THREE.TNO"), "3");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, root.c_str(), times, 0), 0);
    EXPECT_EQ(listing("D:\\*.TNO"), (std::vector<std::string>{"ONE.TNO", "THREE.TNO", "TWO.TNO"}));

    DosFile* f = dos_fopen("D:\\FOUR.TNO", "wb");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);
    EXPECT_EQ(listing("D:\\*.TNO"), (std::vector<std::string>{"FOUR.TNO", "ONE.TNO", "THREE.TNO", "TWO.TNO"}));

    set_folder_time(root, 3600);
    reads = dos_test_folder_reads();
    listing("D:\\*.TNO");
    listing("D:\\*.TNO");
    EXPECT_EQ(dos_test_folder_reads() - reads, 2);
}

}  // namespace
