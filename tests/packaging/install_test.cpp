// The program as a Linux user installs it: cmake --install into a staging
// folder, the installed editor started from another folder on a host path
// with spaces, finding its data files in the installed data folder and
// saving under the host name; the desktop entry, the file type, the icons
// and the manual pages checked by their own tools; the Debian package's
// contents and dependencies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "output/export_command.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

extern char** environ;

namespace {

using Names = std::set<std::string>;

Names names_in(const std::string& dir) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct Outcome {
    int status = -1;  // exit status, -1 when the program did not exit
    std::string out, err;
};

// Runs argv in folder dir with the host's environment less every TANO*
// variable, XDG_CONFIG_HOME and HOME, plus the given NAME=value settings;
// standard input is empty.
Outcome run_in(const std::string& dir, const std::vector<std::string>& argv, const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TANO", 4) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 &&
            std::strncmp(*e, "HOME=", 5) != 0)
            env.push_back(*e);
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char*> envp, args;
    for (std::string& s : env) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (std::string& a : argv_copy) args.push_back(&a[0]);
    args.push_back(nullptr);
    const std::string out = dir + "/.out", err = dir + "/.err";
    pid_t pid = fork();
    if (pid == 0) {
        int i = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        alarm(200);  // only a guard: the headless backend ends every script
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    Outcome r;
    int raw = 0;
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = read_file(out);
    r.err = read_file(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// A shell command line in dir; its status and output.
Outcome shell(const std::string& dir, const std::string& command) {
    return run_in(dir, {"/bin/sh", "-c", command}, {"HOME=" + dir});
}

// The view origin row a diagram file was saved with, read by the program's
// own reader; -1 when it is not a diagram.
int view_origin_row(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    reset_diagram_settings(settings);
    int row = -1;
    if (read_diagram_bytes(data, bytes.size(), false, true) == READ_OK &&
        read_diagram_bytes(data, bytes.size(), false, false) == READ_OK)
        row = settings.view_origin_y;
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    return row;
}

// The editor's files of the source tree's data folder, relative to it: the
// configuration, the printer list, the help file and the diagrams.
std::vector<std::string> data_files() {
    std::vector<std::string> files;
    const std::filesystem::path data = source_path("data");
    const std::regex editor_file("TANO\\.CFG|PRINTERS\\.LST|TANO\\.HLP|.*\\.TNO");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), editor_file))
            files.push_back(std::filesystem::relative(entry.path(), data).string());
    return files;
}

// Installed into a staging folder, the editor runs from another folder on a
// diagram named by a host path with spaces.  With no TANOUSER or TANOHOME
// set, it reads TANO.CFG from the installed data folder (where the test has
// set a scroll step of half a screen, so that the arrow key shows it), and
// Save writes the diagram back under its host name, next to nothing new.
// A diagram that does not exist yet is created under the name as typed.
// Print Set-Up finds PRINTERS.LST in the installed data folder.
TEST(Installed, EditorFindsItsDataFolderAndSavesUnderTheHostName) {
    const std::string root = dos_scratch_dir("install");
    const std::string dest = root + "/dest";
    Outcome installed = shell(root, "DESTDIR='" + dest + "' '" TANO_CMAKE_COMMAND "' --install '" TANO_BINARY_DIR
                                    "' --prefix /usr");
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_EQ(names_in(dest + "/usr/bin"), Names({"tanodraw", "tanoexport"})) << "never an 'install' on PATH";
    const std::string data = dest + "/usr/share/tanodraw";
    ASSERT_FALSE(data_files().empty());
    for (const std::string& name : data_files())
        EXPECT_EQ(read_file(data + "/" + name), read_file(source_path("data/" + name))) << name;
    write_file(data + "/TANO.CFG", read_file(data + "/TANO.CFG") + "SCREENS_PER_ARW = 0.5\n");

    const std::string home = root + "/home";
    const std::string charts = home + "/my charts";
    std::filesystem::create_directories(charts);
    std::filesystem::create_directories(root + "/elsewhere");
    const std::string demo = read_file(source_path("data/DEMO.TNO"));
    write_file(charts + "/My Flow Chart.tno", demo);
    write_file(root + "/elsewhere/script.txt", "key down\nkey alt+s\nkey ctrl+esc\n");
    const std::vector<std::string> settings = {"HOME=" + home, "TANODRAW_SCRIPT=script.txt",
                                               "TANODRAW_LOG=log.txt"};

    Outcome r = run_in(root + "/elsewhere", {dest + "/usr/bin/tanodraw", charts + "/My Flow Chart.tno"}, settings);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::string log = read_file(root + "/elsewhere/log.txt");
    EXPECT_NE(log.find("exit\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("beep"), std::string::npos) << "no message: " << log;
    EXPECT_EQ(names_in(charts), Names({"My Flow Chart.tno"}));
    // The arrow key scrolled half of the screen's height of 349 (a third,
    // 115, without the installed configuration), and Save wrote that down.
    int before = view_origin_row(demo);
    ASSERT_GE(before, 0);
    EXPECT_EQ(view_origin_row(read_file(charts + "/My Flow Chart.tno")), before + 174);

    std::filesystem::create_directories(home + "/charts");
    write_file(root + "/elsewhere/script.txt", "key alt+s\nkey ctrl+esc\n");
    r = run_in(root + "/elsewhere", {dest + "/usr/bin/tanodraw", home + "/charts/new.tno"}, settings);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(names_in(home + "/charts"), Names({"new.tno"}));
    EXPECT_EQ(read_file(home + "/charts/new.tno").compare(0, 4, "TANO"), 0);

    // Print Set-Up (Alt+P, S) opens on the installed printer list; without
    // the list it says "Can't find printers.lst file" with a beep.
    write_file(root + "/elsewhere/script.txt", "key alt+p\nkey s\nkey esc\nkey esc\nkey ctrl+esc\n");
    for (bool listed : {true, false}) {
        if (!listed) std::filesystem::remove(data + "/PRINTERS.LST");
        r = run_in(root + "/elsewhere", {dest + "/usr/bin/tanodraw", home + "/charts/new.tno"}, settings);
        EXPECT_EQ(r.status, 0);
        log = read_file(root + "/elsewhere/log.txt");
        EXPECT_NE(log.find("exit\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("beep") == std::string::npos, listed) << log;
    }
}

TEST(Packaging, DesktopEntryAndFileTypeAreValid) {
    const std::string root = scratch_dir("desktop");
    Outcome v = shell(root, "desktop-file-validate '" + source_path("packaging/tanodraw.desktop") + "'");
    EXPECT_EQ(v.status, 0) << "desktop-file-validate (desktop-file-utils) " << v.err;
    EXPECT_EQ(v.out + v.err, "");
    std::string entry = read_file(source_path("packaging/tanodraw.desktop"));
    EXPECT_NE(entry.find("\nMimeType=application/x-tanodraw;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=tanodraw %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=tanodraw\n"), std::string::npos);

    // The file type as the desktop's MIME database takes it in.
    std::filesystem::create_directories(root + "/mime/packages");
    std::filesystem::copy_file(source_path("packaging/tanodraw.xml"), root + "/mime/packages/tanodraw.xml");
    Outcome m = shell(root, "XDG_DATA_HOME='" + root + "' update-mime-database '" + root + "/mime'");
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.out + m.err, "") << "update-mime-database (shared-mime-info)";
    EXPECT_NE(read_file(root + "/mime/globs2").find("application/x-tanodraw:*.tno"), std::string::npos);
    EXPECT_NE(read_file(root + "/mime/icons").find("application/x-tanodraw:tanodraw"), std::string::npos);
    EXPECT_NE(read_file(root + "/mime/magic").find("application/x-tanodraw"), std::string::npos);
}

// Both manual pages render at 80 columns without a warning, and they
// describe every TANODRAW_ variable the program reads and every option of
// the exporter's --help.
TEST(Packaging, ManualPagesRenderAndDescribeEverything) {
    const std::string root = scratch_dir("manual");
    std::string page[2];
    const char* const names[2] = {"tanodraw.1", "tanoexport.1"};
    for (int i = 0; i < 2; ++i) {
        Outcome r = shell(root, "MANWIDTH=80 man --warnings -l '" + source_path(std::string("packaging/") + names[i]) +
                                    "' 2>&1 >page.txt");
        EXPECT_EQ(r.status, 0) << names[i];
        EXPECT_EQ(r.out + r.err, "") << names[i];
        page[i] = read_file(root + "/page.txt");
        std::remove((root + "/page.txt").c_str());
        std::istringstream lines(page[i]);
        for (std::string line; std::getline(lines, line);) {
            size_t columns = 0;
            for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
            EXPECT_LE(columns, 80u) << names[i] << ": " << line;
        }
    }

    // Every variable named in the platform's getenv calls.
    std::set<std::string> variables;
    const std::regex getenv_call("getenv\\(\"(TANODRAW_[A-Z_0-9]*)\"");
    const std::regex prefix_build("\"(TANODRAW_[A-Z_0-9]*_?)\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_path("platform"))) {
        std::string text = read_file(entry.path().string());
        for (std::sregex_iterator m(text.begin(), text.end(), getenv_call), end; m != end; ++m)
            variables.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), prefix_build), end; m != end; ++m)
            variables.insert((*m)[1]);
    }
    EXPECT_TRUE(variables.count("TANODRAW_SCRIPT"));
    for (const std::string& v : variables)
        EXPECT_NE(page[0].find(v), std::string::npos) << "tanodraw.1 does not describe " << v;
    for (const char* word : {"TANOHOME", "TANOUSER", "TANO.CFG", "PRINTERS.LST", "TANO.HLP", "TANO.KEY", "TANO.PRF",
                             "TANO.PRT", "MYFLOW~1.TNO", "C:\\HOME", "D:", "Filename invalid or exceeds allowed length."})
        EXPECT_NE(page[0].find(word), std::string::npos) << "tanodraw.1: " << word;

    // Every option and output type of the exporter's usage text.
    std::string usage = export_usage();
    std::set<std::string> options;
    const std::regex option("(^|[ ,(])(--?[a-zA-Z][a-zA-Z-]*)");
    for (std::sregex_iterator m(usage.begin(), usage.end(), option), end; m != end; ++m) options.insert((*m)[2]);
    const std::regex word("[a-z][a-z0-9-]*");
    for (std::sregex_iterator m(usage.begin(), usage.end(), word), end; m != end; ++m)
        if (export_type_by_name((*m)[0]) >= 0) options.insert((*m)[0]);
    EXPECT_TRUE(options.count("--paper"));
    EXPECT_TRUE(options.count("pclraster"));
    for (const std::string& o : options)
        EXPECT_TRUE(std::regex_search(page[1], std::regex("(^|[^a-z0-9-])" + o + "($|[^a-z0-9-])")))
            << "tanoexport.1 does not describe " << o;
}

// The icons drawn from the panel's logo: 48 and 256 pixels square, and the
// scalable one, shown at 256 pixels by librsvg, the same picture.
TEST(Packaging, IconsAreTheLogoAtEverySize) {
    const std::string root = scratch_dir("icons");
    PngImage small, large, scalable;
    std::string error;
    ASSERT_TRUE(png_read(binary_path("icons/tanodraw-48.png"), &small, &error)) << error;
    ASSERT_TRUE(png_read(binary_path("icons/tanodraw-256.png"), &large, &error)) << error;
    EXPECT_EQ(small.width, 48);
    EXPECT_EQ(small.height, 48);
    EXPECT_EQ(large.width, 256);
    EXPECT_EQ(large.height, 256);
    // The logo's blue on the panel's grey, its shadow in dark grey.
    EXPECT_GT(png_count_colour(small, 0x0000AA, 0, 0, 47, 47), 100);
    EXPECT_GT(png_count_colour(small, 0x555555, 0, 0, 47, 47), 50);
    EXPECT_EQ(small.at(24, 1), 0xAAAAAAu);
    Outcome r = shell(root, "rsvg-convert -w 256 -h 256 -b '#ffffff' -o shown.png '" +
                                binary_path("icons/tanodraw.svg") + "'");
    ASSERT_EQ(r.status, 0) << "rsvg-convert (librsvg2-bin) " << r.err;
    ASSERT_TRUE(png_read(root + "/shown.png", &scalable, &error)) << error;
    ASSERT_EQ(scalable.width, 256);
    ASSERT_EQ(scalable.height, 256);
    int different = 0;
    for (size_t i = 0; i < large.pixels.size(); ++i) different += large.pixels[i] != scalable.pixels[i];
    EXPECT_EQ(different, 0);
}

// The distribution's logo file is the scalable icon as the generator draws
// it from the panel's logo, so that there is one drawing of it.
TEST(Packaging, ShippedLogoIsWhatTheIconGeneratorDraws) {
    EXPECT_TRUE(read_file(source_path("data/LOGO.SVG")) == read_file(binary_path("icons/tanodraw.svg")))
        << "regenerate with: build/make_icons build/icons && cp build/icons/tanodraw.svg data/LOGO.SVG";
}

// cpack -G DEB: the package holds what cmake --install puts in place, and
// its dependencies are the shared libraries the programs use.
TEST(Packaging, DebianPackageHoldsTheFilesAndItsDependencies) {
    const std::string root = scratch_dir("deb");
    Outcome made = shell(root, "'" TANO_CPACK_COMMAND "' -G DEB --config '" TANO_BINARY_DIR "/CPackConfig.cmake' -B '" +
                                   root + "'");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    std::string deb;
    for (const std::string& name : names_in(root))
        if (std::regex_match(name, std::regex("tanodraw_5\\.0\\.0_[a-z0-9]+\\.deb"))) deb = root + "/" + name;
    ASSERT_NE(deb, "") << made.out;

    Outcome listing = shell(root, "dpkg-deb -c '" + deb + "'");
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::set<std::string> files;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == 'd') continue;
        files.insert(line.substr(line.find("./") + 1));
    }
    std::set<std::string> expected = {
        "/usr/bin/tanodraw",
        "/usr/bin/tanoexport",
        "/usr/share/applications/tanodraw.desktop",
        "/usr/share/icons/hicolor/256x256/apps/tanodraw.png",
        "/usr/share/icons/hicolor/48x48/apps/tanodraw.png",
        "/usr/share/icons/hicolor/scalable/apps/tanodraw.svg",
        "/usr/share/man/man1/tanodraw.1",
        "/usr/share/man/man1/tanoexport.1",
        "/usr/share/mime/packages/tanodraw.xml",
    };
    for (const std::string& name : data_files()) expected.insert("/usr/share/tanodraw/" + name);
    for (const char* name : {"TANO.CFG", "PRINTERS.LST", "TANO.HLP", "DEMO.TNO"})
        EXPECT_TRUE(expected.count(std::string("/usr/share/tanodraw/") + name)) << name;
    EXPECT_EQ(files, expected) << listing.out;

    Outcome fields = shell(root, "dpkg-deb -f '" + deb + "' Package Version Depends");
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: tanodraw\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Version: 5.0.0\n"), std::string::npos) << fields.out;
    for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libpng16-16"})
        EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;
}

}  // namespace
