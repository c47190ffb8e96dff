// Saves that are killed part-way, and two editors saving one file at once,
// with the editor's own Save run by the test program tanosaver.  After every
// kill the diagram's file, and its backup copy, is one of the two versions
// exactly, and no file with a DOS name is left beside them; the file two
// editors save is always one of their diagrams, and the one whose file the
// other changed is asked before it overwrites it.
//
// A kill (SIGKILL) leaves the host's page cache as it is: what is checked is
// what the killed process left behind, which a disk's flushes do not change.
// The folder is a memory file system where there is one, so that hundreds of
// saves cost little time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

using Names = std::set<std::string>;

// A tanosaver run with its standard input and output on pipes.
struct Saver {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffered;

    // The next line it writes, without its line feed; "" at its end.
    std::string line() {
        for (;;) {
            size_t nl = buffered.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return l;
            }
            char chunk[8192];
            ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return std::string();
            buffered.append(chunk, static_cast<size_t>(n));
        }
    }
    // Its exit status, or 128 + the signal that ended it.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        close(in);
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

Saver start_saver(const std::vector<std::string>& arguments) {
    int to_child[2], from_child[2];
    EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    std::string program = binary_path("tests/tanosaver");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Saver s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    s.in = to_child[1];
    s.out = from_child[0];
    return s;
}

Names host_names(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

bool is_temp(const std::string& name) {
    return name.compare(0, std::strlen(DOS_REPLACE_TEMP_PREFIX), DOS_REPLACE_TEMP_PREFIX) == 0;
}

int temp_count(const std::string& folder) {
    int n = 0;
    for (const std::string& name : host_names(folder)) n += is_temp(name);
    return n;
}

// The DOS names of drive D: (the folder), hidden files included.
Names dos_names(const std::string& folder) {
    setenv("TANODRAW_DRIVE_D", folder.c_str(), 1);
    dos_reinitialize();
    Names names;
    DosFindData data;
    for (int e = dos_find_first("D:\\*.*", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY, &data); e == 0;
         e = dos_find_next(&data))
        names.insert(data.name);
    return names;
}

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        struct stat st;
        if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) {
            base = "/dev/shm/tanodraw-test-" + std::to_string(getpid()) + "-" + name;
            std::filesystem::remove_all(base);
            std::filesystem::create_directories(base);
        } else {
            base = scratch_dir("save_crash_" + name);
        }
        refs = base + "/refs";
        std::filesystem::create_directories(refs);
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    // A fresh folder for the diagram.
    std::string folder(const std::string& name) {
        std::string f = base + "/" + name;
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        return f;
    }

    std::string base, refs;
};

const char* const FIGURES = "2000";  // a file of some 270 KB

// Runs lane(0) .. lane(LANES - 1) at once, each in a folder of its own.
constexpr int LANES = 4;
template <class Lane>
void in_lanes(Lane lane) {
    std::vector<std::thread> threads;
    for (int k = 0; k < LANES; ++k) threads.emplace_back(lane, k);
    for (std::thread& t : threads) t.join();
}

// Kills at host calls of a save: at every one of them when they are few
// (the layer writes through large buffers), else at chosen ones, so that
// every step is hit: the first ones, the last ones (the renames and
// flushes) and calls all through the writes.  The saved file is the old version up to
// the rename of the save, the new one after it; the backup copy appears
// only with the rename of its own; a temporary file of the save stays until
// the next save there removes it, and none shows a DOS name.
TEST_F(SaveCrash, KilledAtEveryStepTheFilesAreOldOrNewWhole) {
    std::string probe = folder("probe");
    Saver s = start_saver({"crash", probe, refs, FIGURES});
    ASSERT_EQ(s.line(), "ready");
    std::istringstream calls(s.line());
    kill(s.pid, SIGKILL);
    s.wait();
    std::string word;
    int count = 0;
    calls >> word >> count;
    ASSERT_EQ(word, "calls");
    std::vector<std::string> names;
    for (std::string n; calls >> n;) names.push_back(n);
    ASSERT_EQ(static_cast<int>(names.size()), count);
    // The save's steps: its own file and the backup's created, written,
    // flushed, read back, renamed; the folder flushed.
    ASSERT_GE(count, 16);
    // The save's own temporary file is made first, then the backup copy's.
    int backup_create = 0, backup_rename = 0, save_rename = 0, creates = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string& name = names[static_cast<size_t>(i - 1)];
        if (name == "create" && ++creates == 2) backup_create = i;
        if (name != "rename") continue;
        if (!backup_rename) backup_rename = i;
        save_rename = i;
    }
    ASSERT_EQ(names.front(), "create");
    ASSERT_GT(backup_rename, backup_create);
    ASSERT_GT(save_rename, backup_rename);
    const std::string a = read_file(refs + "/A.TNO"), b = read_file(refs + "/B.TNO");
    ASSERT_NE(a, b);

    std::vector<int> at;
    for (int n = 1; n <= count; ++n)
        if (count <= 200 || n <= 40 || n > count - 40 || n % 23 == 0 || std::abs(n - backup_rename) <= 3)
            at.push_back(n);
    ASSERT_GE(at.size(), std::min<size_t>(static_cast<size_t>(count), 100u));
    // Each lane's runs write their versions' files where no other run does.
    std::vector<std::string> lanes, lane_refs;
    for (int k = 0; k < LANES; ++k) {
        lanes.push_back(folder("sweep" + std::to_string(k)));
        lane_refs.push_back(folder("refs" + std::to_string(k)));
    }
    in_lanes([&](int k) {
        const std::string& d = lanes[static_cast<size_t>(k)];
        for (size_t i = static_cast<size_t>(k); i < at.size(); i += LANES) {
            int n = at[i];
            SCOPED_TRACE(std::to_string(n) + " " + names[static_cast<size_t>(n - 1)]);
            std::filesystem::remove_all(d);
            std::filesystem::create_directories(d);
            // The first save writes version A with no backup (there was no
            // file); the second, killed, writes B after copying A to the backup.
            Saver killed = start_saver({"crash", d, lane_refs[static_cast<size_t>(k)], FIGURES, std::to_string(n)});
            EXPECT_EQ(killed.line(), "ready");
            EXPECT_EQ(killed.wait(), 128 + SIGKILL);
            EXPECT_TRUE(read_file(d + "/CHART.TNO") == (n <= save_rename ? a : b));
            if (n <= backup_rename) {
                EXPECT_FALSE(std::filesystem::exists(d + "/CHART.BAK"));
            } else {
                EXPECT_TRUE(read_file(d + "/CHART.BAK") == a);
            }
            int temps = n == 1 || n > save_rename ? 0 : n > backup_create && n <= backup_rename ? 2 : 1;
            EXPECT_EQ(temp_count(d), temps);
            Names expected = n <= backup_rename ? Names{"CHART.TNO"} : Names{"CHART.BAK", "CHART.TNO"};
            Names visible;
            for (const std::string& name : host_names(d))
                if (!is_temp(name)) visible.insert(name);
            EXPECT_EQ(visible, expected);
            if (::testing::Test::HasFailure()) break;
        }
    });
    // What the DOS layer lists of the last state of each folder.
    for (const std::string& d : lanes) {
        Names names_seen = dos_names(d);
        EXPECT_TRUE(names_seen == Names{"CHART.TNO"} || names_seen == (Names{"CHART.BAK", "CHART.TNO"})) << d;
    }
}

// Kills at random moments of runs that save the two versions in turn, 200
// times, each run going on in the folder the last one was killed in.
TEST_F(SaveCrash, KilledAtRandomMomentsTheFilesAreOldOrNewWhole) {
    // Each lane's runs write their versions' files where no other run does.
    std::vector<std::string> lanes, lane_refs;
    for (int k = 0; k < LANES; ++k) {
        lanes.push_back(folder("random" + std::to_string(k)));
        lane_refs.push_back(folder("refs" + std::to_string(k)));
    }
    std::atomic<int> kills{0}, during_a_save{0};
    in_lanes([&](int k) {
        const std::string& d = lanes[static_cast<size_t>(k)];
        const std::string& refs = lane_refs[static_cast<size_t>(k)];
        std::mt19937 random(static_cast<unsigned>(28 + k));
        std::string a, b;
        for (int round = 0; round < 200 / LANES; ++round) {
            SCOPED_TRACE(d + " " + std::to_string(round));
            Saver s = start_saver({"crash", d, refs, FIGURES});
            EXPECT_EQ(s.line(), "ready");
            auto saved_once = std::chrono::steady_clock::now();
            std::string calls = s.line();  // after one more save: the time of a save
            auto one_save = std::chrono::steady_clock::now() - saved_once;
            EXPECT_EQ(calls.compare(0, 6, "calls "), 0);
            if (round == 0) {
                a = read_file(refs + "/A.TNO");
                b = read_file(refs + "/B.TNO");
            }
            // Somewhere within the next three saves.
            auto window = std::chrono::duration_cast<std::chrono::microseconds>(one_save * 3).count();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (window + 1)));
            kill(s.pid, SIGKILL);
            EXPECT_EQ(s.wait(), 128 + SIGKILL);
            ++kills;
            std::string now = read_file(d + "/CHART.TNO");
            EXPECT_TRUE(now == a || now == b) << now.size() << " bytes";
            std::string bak = read_file(d + "/CHART.BAK");
            EXPECT_TRUE(bak == a || bak == b) << bak.size() << " bytes";
            for (const std::string& name : host_names(d))
                EXPECT_TRUE(name == "CHART.TNO" || name == "CHART.BAK" || is_temp(name)) << name;
            int temps = temp_count(d);
            EXPECT_LE(temps, 2) << "the temporary files of killed saves are removed by the next";
            during_a_save += temps > 0;
            if (::testing::Test::HasFailure()) break;
        }
    });
    EXPECT_EQ(kills, 200);
    for (const std::string& d : lanes) EXPECT_EQ(dos_names(d), (Names{"CHART.BAK", "CHART.TNO"})) << d;
    RecordProperty("kills_during_a_save", during_a_save);
}

// Two editors open one file and save it 300 times each, at the same time.
// Whenever the test reads it, it is one of the two diagrams (or the one
// they opened); its backup copy too; and the changed-on-disk question came.
TEST_F(SaveCrash, TwoEditorsSavingOneFileNeverMixIt) {
    std::string d = folder("shared");
    const std::string first = read_file(source_path("data/DEMO.TNO"));
    ASSERT_FALSE(first.empty());
    write_file(d + "/CHART.TNO", first);
    Saver one = start_saver({"write", d, "ONE", "300"});
    Saver two = start_saver({"write", d, "TWO", "300"});
    ASSERT_EQ(one.line(), "ready");
    ASSERT_EQ(two.line(), "ready");
    const std::string one_bytes = read_file(base + "/ONE.REF"), two_bytes = read_file(base + "/TWO.REF");
    ASSERT_NE(one_bytes, two_bytes);
    ASSERT_EQ(write(one.in, "go\n", 3), 3);
    ASSERT_EQ(write(two.in, "go\n", 3), 3);

    // The file is read, whole, while the two save.
    std::atomic<bool> done{false};
    long reads = 0, mixed = 0;
    std::thread reader([&] {
        while (!done) {
            std::string now = read_file(d + "/CHART.TNO");
            std::string bak = read_file(d + "/CHART.BAK");
            ++reads;
            if (now != first && now != one_bytes && now != two_bytes) ++mixed;
            if (!bak.empty() && bak != first && bak != one_bytes && bak != two_bytes) ++mixed;
        }
    });
    std::string one_said = one.line(), two_said = two.line();
    int one_status = one.wait(), two_status = two.wait();
    done = true;
    reader.join();
    EXPECT_EQ(one_status, 0);
    EXPECT_EQ(two_status, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    int one_questions = -1, two_questions = -1;
    ASSERT_EQ(std::sscanf(one_said.c_str(), "questions %d", &one_questions), 1) << one_said;
    ASSERT_EQ(std::sscanf(two_said.c_str(), "questions %d", &two_questions), 1) << two_said;
    // The editor that saved second had the file changed under it at least
    // once; every question was answered yes.
    EXPECT_GT(one_questions + two_questions, 0);
    std::string last = read_file(d + "/CHART.TNO");
    EXPECT_TRUE(last == one_bytes || last == two_bytes);
    EXPECT_EQ(dos_names(d), (Names{"CHART.BAK", "CHART.TNO"}));
    EXPECT_EQ(temp_count(d), 0);
}

}  // namespace
