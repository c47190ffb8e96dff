// Names: 8.3 DOS names of host files, NAME~N.EXT aliases for host names that
// are not DOS names, case-insensitive resolution of DOS paths to host paths
// and back, DOS wildcards, and the .EXE/.COM lookup of host executables.
//
// Confinement: a DOS path is resolved one component at a time through the
// listing of the host folder that holds it.  ".." was already applied by the
// parser and stops at the drive's root; a listing never holds "." or "..";
// and a symbolic link appears in a listing only when the place it leads to
// exists and lies inside the drive's folder.  So whatever the DOS name, the
// host path it reaches stays inside its drive.  A new file is always created
// exclusively (never through an existing link).
#include "platform/dos_host.h"
#include "platform/dos_internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace dos_internal {

namespace {

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool all_valid(const std::string& s) {
    for (char c : s)
        if (!valid_name_char(static_cast<unsigned char>(c))) return false;
    return true;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

bool is_inside(const std::string& real, const std::string& real_root) {
    if (real_root == "/") return true;
    return real == real_root || (real.size() > real_root.size() && real.compare(0, real_root.size(), real_root) == 0 &&
                                 real[real_root.size()] == '/');
}

std::string join_host(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool executable_file(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The alias of one host name with number n: the first usable characters of
// the name (six, fewer when the number needs more digits), "~n", and the
// first three usable characters of the extension.
std::string alias_for(const std::string& base, const std::string& ext, int n) {
    std::string digits = std::to_string(n);
    size_t keep = std::min<size_t>(6, 7 - std::min<size_t>(7, digits.size()));
    std::string alias = base.substr(0, keep) + "~" + digits;
    if (!ext.empty()) alias += "." + ext;
    return alias;
}

// Splits a host name into the usable characters of its name and extension:
// leading dots are dropped, the extension follows the last dot.
void alias_parts(const std::string& host_name, std::string* base, std::string* ext) {
    size_t start = 0;
    while (start < host_name.size() && host_name[start] == '.') ++start;
    std::string s = host_name.substr(start);
    size_t dot = s.rfind('.');
    std::string b = dot == std::string::npos || dot == 0 ? s : s.substr(0, dot);
    std::string e = dot == std::string::npos || dot == 0 ? "" : s.substr(dot + 1);
    base->clear();
    ext->clear();
    for (char c : b)
        if (c != '.' && valid_name_char(static_cast<unsigned char>(c)))
            *base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char c : e)
        if (ext->size() < 3 && valid_name_char(static_cast<unsigned char>(c)))
            *ext += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (base->empty()) *base = "_";
}

// The DOS name a component of a DOS path asks for: upper case, a bare
// trailing dot removed ("NAME." is "NAME").
std::string wanted_name(const std::string& component) {
    std::string name = upper(component);
    if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1) name.pop_back();
    return name;
}

bool device_base(const std::string& upper_name) {
    int device;
    return is_device_name(upper_name, &device);
}

}  // namespace

bool valid_name_char(unsigned char c) {
    if (std::isalnum(c) && c < 128) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool is_dos_name(const std::string& name, std::string* upper_name) {
    size_t dot = name.find('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    if (!all_valid(base) || !all_valid(ext)) return false;
    if (upper_name) *upper_name = upper(name);
    return true;
}

bool new_dos_name(const std::string& name, std::string* dos_name) {
    std::string n = wanted_name(name);
    size_t dot = n.find('.');
    std::string base = dot == std::string::npos ? n : n.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : n.substr(dot + 1);
    if (ext.find('.') != std::string::npos) return false;
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 3) ext.resize(3);
    if (base.empty() || !all_valid(base) || !all_valid(ext)) return false;
    *dos_name = ext.empty() ? base : base + "." + ext;
    return !device_base(*dos_name);
}

std::string fcb_form(const std::string& name) {
    if (name == ".") return ".          ";
    if (name == "..") return "..         ";
    std::string out(11, ' ');
    size_t i = 0;
    size_t k = 0;
    for (; i < name.size() && name[i] != '.'; ++i) {
        if (k >= 8) continue;
        if (name[i] == '*') {
            while (k < 8) out[k++] = '?';
        } else {
            out[k++] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        }
    }
    if (i < name.size()) ++i;  // the dot
    k = 8;
    for (; i < name.size(); ++i) {
        if (k >= 11) break;
        if (name[i] == '*') {
            while (k < 11) out[k++] = '?';
        } else {
            out[k++] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        }
    }
    return out;
}

bool fcb_match(const std::string& pattern11, const std::string& name11) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
    return true;
}

bool is_device_name(const std::string& component, int* device) {
    std::string n = upper(component);
    if (!n.empty() && n.back() == ':') n.pop_back();
    size_t dot = n.find('.');
    if (dot != std::string::npos) n.resize(dot);
    static const struct {
        const char* name;
        int device;
    } devices[] = {{"CON", DEV_CON}, {"NUL", DEV_NUL}, {"PRN", DEV_PRN},
                   {"LPT1", DEV_LPT1}, {"LPT2", DEV_LPT2}, {"LPT3", DEV_LPT3}};
    for (const auto& d : devices) {
        if (n == d.name) {
            *device = d.device;
            return true;
        }
    }
    return false;
}

bool executable_extension(const std::string& component, std::string* base) {
    std::string n = upper(component);
    if (n.size() < 5) return false;
    std::string ext = n.substr(n.size() - 4);
    if (ext != ".EXE" && ext != ".COM") return false;
    *base = n.substr(0, n.size() - 4);
    return true;
}

// Gives every entry its DOS name.  Host names that are DOS names (in any
// case) keep them, the first in byte order winning when two differ only in
// case; the rest get NAME~N.EXT, N counting from 1 per name and extension in
// the byte order of the host names, skipping numbers whose alias is taken.
void assign_dos_names(std::vector<Entry>* entries) {
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.host_name < b.host_name; });
    std::set<std::string> taken;
    std::vector<Entry*> need_alias;
    for (Entry& e : *entries) {
        std::string name;
        if (is_dos_name(e.host_name, &name) && !device_base(name) && taken.insert(name).second) {
            e.dos_name = name;
        } else {
            e.dos_name.clear();
            need_alias.push_back(&e);
        }
    }
    std::map<std::string, int> next_number;
    for (Entry* e : need_alias) {
        std::string base, ext;
        alias_parts(e->host_name, &base, &ext);
        std::string key = base.substr(0, 6) + "." + ext;
        int n = next_number.count(key) ? next_number[key] : 1;
        for (;; ++n) {
            if (n > 999999) break;  // seven characters of number would leave no name
            std::string alias = alias_for(base, ext, n);
            if (taken.insert(alias).second) {
                e->dos_name = alias;
                break;
            }
        }
        next_number[key] = n + 1;
    }
    entries->erase(std::remove_if(entries->begin(), entries->end(), [](const Entry& e) { return e.dos_name.empty(); }),
                   entries->end());
    std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) { return a.dos_name < b.dos_name; });
}

namespace {

// Host folders read so far (the tests count them).
long folder_reads = 0;

}  // namespace

// Reads one host folder.  Links are followed only to places inside
// real_root; links elsewhere, and links that lead nowhere, are left out.
bool list_directory(const std::string& host_dir, const std::string& real_root, std::vector<Entry>* entries) {
    ++folder_reads;
    entries->clear();
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    while (struct dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (is_replacement_temp(name)) continue;  // a save's own file: never a DOS name
        Entry e;
        e.host_name = name;
        std::string host = join_host(host_dir, name);
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (lstat(host.c_str(), &st) != 0) continue;
            type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK) {
            e.is_link = true;
            char real[PATH_MAX];
            if (!realpath(host.c_str(), real) || !is_inside(real, real_root)) continue;
            struct stat st;
            if (stat(real, &st) != 0) continue;
            e.is_directory = S_ISDIR(st.st_mode);
        } else {
            e.is_directory = type == DT_DIR;
        }
        entries->push_back(e);
    }
    closedir(dir);
    assign_dos_names(entries);
    return true;
}

// ---------------------------------------------------------------- kept listings

namespace {

// Bumped by every change the layer makes to a folder.
unsigned change_generation = 0;

struct KeptListing {
    std::string host_dir, real_root;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec mtime{}, ctime{};
    unsigned generation = 0;
    bool settled = false;  // the folder had not changed for a while when it was read
    uint64_t used = 0;     // when it was last asked for
    Listing listing;
};

constexpr size_t KEPT_LISTINGS = 64;
std::vector<std::unique_ptr<KeptListing>> kept;
uint64_t use_count = 0;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t nanoseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether a folder whose time is t could change at the moment now without
// its time changing: when t lies within the resolution of the host's
// timestamps before now (a few ticks of the coarse clock the kernel stamps
// with; two seconds on a file system that keeps whole seconds only), or
// after now, a change right after would carry the same time.
bool may_change_unseen(const struct timespec& t, const struct timespec& now) {
    int64_t margin = 20 * 1000000LL;
    if (t.tv_nsec == 0) margin = 2 * 1000000000LL;
    return nanoseconds(t) >= nanoseconds(now) - margin;
}

void index_listing(Listing* l) {
    const size_t n = l->entries.size();
    l->by_host_name.resize(n);
    l->by_upper_host_name.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        l->by_host_name[i] = i;
        l->by_upper_host_name[i] = {upper(l->entries[i].host_name), i};
    }
    std::sort(l->by_host_name.begin(), l->by_host_name.end(),
              [l](uint32_t a, uint32_t b) { return l->entries[a].host_name < l->entries[b].host_name; });
    std::sort(l->by_upper_host_name.begin(), l->by_upper_host_name.end());
}

}  // namespace

const Listing* folder_listing(const std::string& host_dir, const std::string& real_root, bool continuing) {
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0) return nullptr;
    ++use_count;
    KeptListing* found = nullptr;
    for (auto& k : kept) {
        if (k->host_dir == host_dir && k->real_root == real_root) {
            found = k.get();
            break;
        }
    }
    if (found && (found->settled || continuing) && found->generation == change_generation && found->device == st.st_dev &&
        found->inode == st.st_ino && same_time(found->mtime, st.st_mtim) && same_time(found->ctime, st.st_ctim)) {
        found->used = use_count;
        return &found->listing;
    }
    if (!found) {
        if (kept.size() >= KEPT_LISTINGS) {
            auto oldest = std::min_element(kept.begin(), kept.end(),
                                           [](const auto& a, const auto& b) { return a->used < b->used; });
            kept.erase(oldest);
        }
        kept.push_back(std::make_unique<KeptListing>());
        found = kept.back().get();
        found->host_dir = host_dir;
        found->real_root = real_root;
    }
    struct timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (!list_directory(host_dir, real_root, &found->listing.entries)) {
        kept.erase(std::find_if(kept.begin(), kept.end(), [found](const auto& k) { return k.get() == found; }));
        return nullptr;
    }
    index_listing(&found->listing);
    found->device = st.st_dev;
    found->inode = st.st_ino;
    found->mtime = st.st_mtim;
    found->ctime = st.st_ctim;
    found->generation = change_generation;
    found->settled = !may_change_unseen(st.st_mtim, now) && !may_change_unseen(st.st_ctim, now);
    found->used = use_count;
    return &found->listing;
}

void forget_listings() {
    kept.clear();
}

void note_change() {
    ++change_generation;
}

// The entry a component names: its DOS name in any case, or else the host
// name itself (the exact spelling first, then in any case, the first by DOS
// name), so that a long host name typed in full is found.
const Entry* find_entry(const Listing& listing, const std::string& component) {
    const std::vector<Entry>& entries = listing.entries;
    std::string name = wanted_name(component);
    if (name.find_first_of("*?") != std::string::npos) return nullptr;
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const Entry& e, const std::string& n) { return e.dos_name < n; });
    if (it != entries.end() && it->dos_name == name) return &*it;
    auto exact = std::lower_bound(listing.by_host_name.begin(), listing.by_host_name.end(), component,
                                  [&](uint32_t i, const std::string& n) { return entries[i].host_name < n; });
    if (exact != listing.by_host_name.end() && entries[*exact].host_name == component) return &entries[*exact];
    const std::string wanted = upper(component);
    auto any = std::lower_bound(listing.by_upper_host_name.begin(), listing.by_upper_host_name.end(),
                                std::make_pair(wanted, uint32_t{0}));
    if (any != listing.by_upper_host_name.end() && any->first == wanted) return &entries[any->second];
    return nullptr;
}

bool inside_drive(const Drive& drive, const std::string& host) {
    char real[PATH_MAX];
    if (!realpath(host.c_str(), real)) return false;
    return is_inside(real, drive.real_root);
}

bool find_host_executable(const std::string& host_dir, const std::string& real_root, const std::string& base,
                          std::string* host) {
    if (base.empty()) return false;
    std::vector<std::string> matches;
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    while (struct dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name != "." && name != ".." && equal_ignoring_case(name, base)) matches.push_back(name);
    }
    closedir(dir);
    std::sort(matches.begin(), matches.end());
    std::string lower = base;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::stable_partition(matches.begin(), matches.end(), [&](const std::string& m) { return m == lower; });
    for (const std::string& m : matches) {
        std::string candidate = join_host(host_dir, m);
        char real[PATH_MAX];
        if (!realpath(candidate.c_str(), real) || !is_inside(real, real_root)) continue;
        if (executable_file(candidate)) {
            *host = candidate;
            return true;
        }
    }
    return false;
}

namespace {

// The host name a new file named on the command line is to be created under.
struct KeptName {
    bool set = false;
    std::string folder;    // the real host folder it is created in
    std::string dos_name;  // its DOS name as a new file there
    std::string host_name;
};
KeptName kept_name;

// The host name for a new file of DOS name dos_name in host folder folder:
// the kept one when it is meant (an extension the program adds to a name
// without one follows the letter case of the name), else dos_name itself.
std::string new_host_name(const std::string& folder, const std::string& dos_name) {
    if (!kept_name.set) return dos_name;
    std::string host_name;
    if (dos_name == kept_name.dos_name) {
        host_name = kept_name.host_name;
    } else if (kept_name.dos_name.find('.') == std::string::npos &&
               dos_name.compare(0, kept_name.dos_name.size() + 1, kept_name.dos_name + ".") == 0) {
        std::string ext = dos_name.substr(kept_name.dos_name.size() + 1);
        bool lower = false;
        for (char c : kept_name.host_name) lower = lower || std::islower(static_cast<unsigned char>(c));
        if (lower)
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        host_name = kept_name.host_name + "." + ext;
    } else {
        return dos_name;
    }
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real) || kept_name.folder != real) return dos_name;
    // Never over anything that is there (a link the listing does not show).
    struct stat st;
    if (lstat(join_host(folder, host_name).c_str(), &st) == 0) return dos_name;
    return host_name;
}

}  // namespace

// Walks a parsed DOS path down from its drive's folder.  The last component
// may be new when allow_new is set; a NAME.EXE or NAME.COM that names no
// file finds the host executable NAME.
int resolve(const DosPath& path, bool allow_new, Resolved* out) {
    Drive* drive = drive_at(path.drive);
    if (!drive || !drive->ready) return fail(DOS_E_NOT_READY);
    *out = Resolved();
    out->host = drive->real_root;
    out->parent_host = drive->real_root;
    out->exists = true;
    out->is_directory = true;
    out->is_root = path.parts.empty();
    size_t first = 0;
    // A relative path starts from the current directory's host folder while
    // that folder is still there.
    struct stat base_folder;
    if (path.base_parts > 0 && path.base_parts <= path.parts.size() && !path.base_host.empty() &&
        stat(path.base_host.c_str(), &base_folder) == 0 && S_ISDIR(base_folder.st_mode)) {
        out->host = path.base_host;
        out->parent_host = path.base_host;
        for (size_t i = 0; i < path.base_parts; ++i) {
            std::string upper;
            out->dos_parts.push_back(is_dos_name(path.parts[i], &upper) ? upper : path.parts[i]);
        }
        out->dos_name = out->dos_parts.back();
        first = path.base_parts;
    }
    for (size_t i = first; i < path.parts.size(); ++i) {
        bool last = i + 1 == path.parts.size();
        const std::string& component = path.parts[i];
        const Listing* listing = folder_listing(out->host, drive->real_root);
        if (!listing) return fail(DOS_E_PATH_NOT_FOUND);
        const Entry* e = find_entry(*listing, component);
        std::string new_name;
        if (!e && last && allow_new && new_dos_name(component, &new_name)) e = find_entry(*listing, new_name);
        out->parent_host = out->host;
        if (e) {
            if (!last && !e->is_directory) return fail(DOS_E_PATH_NOT_FOUND);
            out->host = join_host(out->host, e->host_name);
            out->dos_name = e->dos_name;
            out->dos_parts.push_back(e->dos_name);
            out->is_directory = e->is_directory;
            continue;
        }
        std::string base, host_exe;
        if (last && executable_extension(component, &base) &&
            find_host_executable(out->host, drive->real_root, base, &host_exe)) {
            out->host = host_exe;
            out->dos_name = wanted_name(component);
            out->dos_parts.push_back(out->dos_name);
            out->is_directory = false;
            continue;
        }
        if (!last) return fail(DOS_E_PATH_NOT_FOUND);
        if (!allow_new) return fail(DOS_E_FILE_NOT_FOUND);
        if (new_name.empty()) return fail(DOS_E_PATH_NOT_FOUND);
        out->host = join_host(out->host, new_host_name(out->host, new_name));
        out->dos_name = new_name;
        out->dos_parts.push_back(new_name);
        out->exists = false;
        out->is_directory = false;
    }
    return 0;
}

int resolve_path(const char* path, bool allow_new, Resolved* out, DosPath* parsed) {
    DosPath local;
    DosPath* p = parsed ? parsed : &local;
    if (int error = parse_path(path, p)) return error;
    return resolve(*p, allow_new, out);
}

}  // namespace dos_internal

using namespace dos_internal;

bool dos_wildcard_match(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    return fcb_match(fcb_form(pattern), fcb_form(name));
}

long dos_test_folder_reads() {
    return folder_reads;
}

void dos_keep_host_name(const char* dos_path, const char* host_name) {
    kept_name = KeptName();
    if (!dos_path || !host_name) return;
    std::string name = host_name;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    DosPath parsed;
    if (parse_path(dos_path, &parsed, true) != 0 || parsed.parts.empty()) return;
    std::string dos_name;
    if (!new_dos_name(parsed.parts.back(), &dos_name)) return;
    parsed.parts.pop_back();
    if (parsed.base_parts > parsed.parts.size()) {
        parsed.base_parts = 0;
        parsed.base_host.clear();
    }
    Resolved folder;
    if (resolve(parsed, false, &folder) != 0 || !folder.is_directory) return;
    char real[PATH_MAX];
    if (!realpath(folder.host.c_str(), real)) return;
    kept_name.set = true;
    kept_name.folder = real;
    kept_name.dos_name = dos_name;
    kept_name.host_name = name;
}

int dos_to_host_path(const char* dos_path, std::string* host_path) {
    Resolved r;
    if (int error = resolve_path(dos_path, true, &r)) return error;
    *host_path = r.host;
    return 0;
}

// Converts a host path to DOS form: the longest existing part is resolved on
// the host, the drive whose folder holds it most closely is chosen, and each
// component takes its DOS name (a component that does not exist yet takes
// the name it will get beside the present entries of its folder).
int host_to_dos_path(const char* host_path, std::string* dos_path) {
    if (!host_path || !*host_path) return fail(DOS_E_PATH_NOT_FOUND);
    std::string path = host_path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return fail(DOS_E_PATH_NOT_FOUND);
        path = std::string(cwd) + "/" + path;
    }
    // Lexical components, then the longest prefix that exists made real.
    std::vector<std::string> parts;
    {
        std::string part;
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '/') {
                if (part == "..") {
                    if (!parts.empty()) parts.pop_back();
                } else if (!part.empty() && part != ".") {
                    parts.push_back(part);
                }
                part.clear();
            } else {
                part += path[i];
            }
        }
    }
    std::string real = "/";
    size_t existing = parts.size();
    for (; existing > 0; --existing) {
        std::string prefix;
        for (size_t i = 0; i < existing; ++i) prefix += "/" + parts[i];
        char buffer[PATH_MAX];
        if (realpath(prefix.c_str(), buffer)) {
            real = buffer;
            break;
        }
    }
    std::vector<std::string> tail(parts.begin() + static_cast<long>(existing), parts.end());
    int best = -1;
    for (int i = 0; i < drive_count(); ++i) {
        Drive* d = drive_at(i);
        if (!d->mapped || !d->ready || !is_inside(real, d->real_root)) continue;
        if (best < 0 || d->real_root.size() > drive_at(best)->real_root.size()) best = i;
    }
    if (best < 0) return fail(DOS_E_PATH_NOT_FOUND);
    Drive* d = drive_at(best);
    std::vector<std::string> components;
    {
        std::string rest = d->real_root == "/" ? real.substr(1) : real.substr(std::min(real.size(), d->real_root.size() + 1));
        std::string part;
        for (size_t i = 0; i <= rest.size(); ++i) {
            if (i == rest.size() || rest[i] == '/') {
                if (!part.empty()) components.push_back(part);
                part.clear();
            } else {
                part += rest[i];
            }
        }
    }
    components.insert(components.end(), tail.begin(), tail.end());
    std::string out;
    out += static_cast<char>('A' + best);
    out += ":\\";
    std::string dir = d->real_root;
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& name = components[i];
        const Listing* listing = folder_listing(dir, d->real_root);
        const Entry* found = nullptr;
        if (listing) {
            auto at = std::lower_bound(
                listing->by_host_name.begin(), listing->by_host_name.end(), name,
                [&](uint32_t k, const std::string& n) { return listing->entries[k].host_name < n; });
            if (at != listing->by_host_name.end() && listing->entries[*at].host_name == name)
                found = &listing->entries[*at];
        }
        std::string dos_name;
        if (found) {
            dos_name = found->dos_name;
        } else {
            std::vector<Entry> entries;
            if (listing) entries = listing->entries;
            Entry added;
            added.host_name = name;
            entries.push_back(added);
            assign_dos_names(&entries);
            for (const Entry& e : entries)
                if (e.host_name == name) dos_name = e.dos_name;
            if (dos_name.empty()) return fail(DOS_E_PATH_NOT_FOUND);
        }
        if (i) out += '\\';
        out += dos_name;
        dir = join_host(dir, name);
    }
    *dos_path = out;
    return 0;
}
