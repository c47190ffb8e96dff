// Streams over DOS handles: buffered reading and writing with the DOS text
// translation (LF written as CR LF; CR LF read as LF, a ^Z ending the file)
// in text mode and none in binary mode.  A stream and its buffer come out of
// conventional memory, as the C library's did, so that opening a file can
// fail for want of memory.
//
// The console (CON) is the host's terminal: its streams pass line ends as
// the host writes them.
#include "platform/dos_host.h"
#include "platform/dos_internal.h"
#include "platform/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <unistd.h>
#include <vector>

using namespace dos_internal;

struct DosFile {
    int handle;
    bool text;
    bool translate;      // text mode on a file or printer (not the host console)
    bool can_read;
    bool can_write;
    bool append;
    bool eof;
    bool error;
    bool is_device;
    int last;            // 0 nothing yet, 1 reading, 2 writing
    size_t in_pos, in_len;   // unread bytes of buffer (reading)
    size_t out_len;          // bytes waiting in buffer (writing)
    unsigned char buffer[512];
};

namespace {

constexpr int LAST_NONE = 0, LAST_READ = 1, LAST_WRITE = 2;

DosFile console_out = {1, true, false, false, true, false, false, false, true, LAST_NONE, 0, 0, 0, {}};
DosFile console_err = {2, true, false, false, true, false, false, false, true, LAST_NONE, 0, 0, 0, {}};

bool flush_out(DosFile* f) {
    if (f->out_len == 0) return true;
    if (f->append && !f->is_device) dos_lseek(f->handle, 0, 2);
    long n = dos_write(f->handle, f->buffer, f->out_len);
    bool ok = n == static_cast<long>(f->out_len);
    f->out_len = 0;
    if (!ok) f->error = true;
    return ok;
}

// Switches the stream between reading and writing: pending output is
// written, unread input is given back to the file position.
bool switch_to(DosFile* f, int mode) {
    if (f->last == mode) return true;
    bool ok = true;
    if (f->last == LAST_WRITE) ok = flush_out(f);
    if (f->last == LAST_READ && f->in_len > f->in_pos) {
        dos_lseek(f->handle, -static_cast<long>(f->in_len - f->in_pos), 1);
    }
    f->in_pos = f->in_len = 0;
    f->last = mode;
    return ok;
}

// Makes at least want unread bytes available if the file has them.
bool ensure(DosFile* f, size_t want) {
    if (f->in_len - f->in_pos >= want) return true;
    if (f->in_pos > 0) {
        std::memmove(f->buffer, f->buffer + f->in_pos, f->in_len - f->in_pos);
        f->in_len -= f->in_pos;
        f->in_pos = 0;
    }
    while (f->in_len < want) {
        long n = dos_read(f->handle, f->buffer + f->in_len, sizeof f->buffer - f->in_len);
        if (n < 0) {
            f->error = true;
            return false;
        }
        if (n == 0) return false;
        f->in_len += static_cast<size_t>(n);
        if (f->is_device) break;
    }
    return f->in_len - f->in_pos >= want;
}

// One character as the program reads it; -1 at the end.
int next_char(DosFile* f) {
    if (f->eof) return -1;
    if (!ensure(f, 1)) {
        f->eof = true;
        return -1;
    }
    unsigned char c = f->buffer[f->in_pos];
    if (f->translate) {
        if (c == 0x1A) {
            f->eof = true;
            return -1;
        }
        if (c == '\r' && ensure(f, 2) && f->buffer[f->in_pos + 1] == '\n') {
            f->in_pos += 2;
            return '\n';
        }
    }
    ++f->in_pos;
    return c;
}

// The line feeds of a word's eight bytes: the high bit of each such byte,
// exact up to the first (a later byte may be marked falsely); 0 for none.
inline uint64_t line_feeds(uint64_t word) {
    const uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Aull;  // a line feed becomes 0
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

bool put_raw(DosFile* f, unsigned char c) {
    if (f->out_len == sizeof f->buffer && !flush_out(f)) return false;
    f->buffer[f->out_len++] = c;
    return true;
}

bool put_char(DosFile* f, unsigned char c) {
    if (f->translate && c == '\n' && !put_raw(f, '\r')) return false;
    return put_raw(f, c);
}

bool readable(DosFile* f) {
    if (!f) return false;
    if (!f->can_read) {
        f->error = true;
        fail(DOS_E_ACCESS_DENIED);
        return false;
    }
    return switch_to(f, LAST_READ);
}

bool writable(DosFile* f) {
    if (!f) return false;
    if (!f->can_write) {
        f->error = true;
        fail(DOS_E_ACCESS_DENIED);
        return false;
    }
    return switch_to(f, LAST_WRITE);
}

// Devices pass their output on at once; files keep it in the buffer.
bool finish_write(DosFile* f) {
    return !f->is_device || flush_out(f);
}

}  // namespace

DosFile* dos_fopen(const char* dos_path, const char* mode) {
    if (!dos_path || !mode) {
        fail(DOS_E_INVALID_ACCESS);
        return nullptr;
    }
    char kind = mode[0];
    bool plus = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    if (kind != 'r' && kind != 'w' && kind != 'a') {
        fail(DOS_E_INVALID_ACCESS);
        return nullptr;
    }
    bool read = kind == 'r' || plus;
    bool write = kind != 'r' || plus;
    DosFile* f = static_cast<DosFile*>(dos_alloc(sizeof(DosFile)));
    if (!f) {
        fail(DOS_E_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    int handle;
    if (kind == 'a') {
        handle = open_for_stream(dos_path, read, true, false, false);
        if (handle < 0 && (dos_last_error() == DOS_E_FILE_NOT_FOUND)) handle = open_for_stream(dos_path, read, true, true, true);
    } else {
        handle = open_for_stream(dos_path, read, write, kind == 'w', kind == 'w');
    }
    if (handle < 0) {
        int error = dos_last_error();
        dos_free(f);
        fail(error);
        return nullptr;
    }
    uint16_t info = 0;
    dos_handle_information(handle, &info);
    f->handle = handle;
    f->text = !binary;
    f->is_device = (info & DOS_DEV_CHARACTER) != 0;
    f->translate = f->text && !(f->is_device && (info & DOS_DEV_IS_STDOUT));
    f->can_read = read;
    f->can_write = write;
    f->append = kind == 'a';
    f->last = LAST_NONE;
    if (f->append) dos_lseek(handle, 0, 2);
    return f;
}

DosFile* dos_internal::stream_on_handle(int handle, bool binary) {
    DosFile* f = static_cast<DosFile*>(dos_alloc(sizeof(DosFile)));
    if (!f) return nullptr;
    std::memset(f, 0, sizeof *f);
    f->handle = handle;
    f->text = !binary;
    f->translate = !binary;
    f->can_write = true;
    f->last = LAST_NONE;
    return f;
}

DosFile* dos_host_stream(int fd, bool text) {
    int handle = allocate_handle();
    if (handle < 0) {
        close(fd);
        return nullptr;
    }
    Handle* h = handle_at(handle);
    h->fd = fd;
    h->writable = true;
    DosFile* f = stream_on_handle(handle, !text);
    if (!f) dos_close(handle);
    return f;
}

int dos_internal::stream_release(DosFile* f, bool* failed) {
    bool ok = true;
    if (f->last == LAST_WRITE) ok = flush_out(f);
    if (f->error) ok = false;
    *failed = !ok;
    int handle = f->handle;
    dos_free(f);
    return handle;
}

size_t dos_fread(void* buffer, size_t bytes, DosFile* f) {
    if (!buffer || !readable(f)) return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    if (!f->translate) {
        while (done < bytes && !f->eof) {
            if (f->in_pos == f->in_len && bytes - done >= sizeof f->buffer && !f->is_device) {
                // A large read goes to the handle directly.
                long n = dos_read(f->handle, out + done, bytes - done);
                if (n < 0) {
                    f->error = true;
                    break;
                }
                if (n == 0) {
                    f->eof = true;
                    break;
                }
                done += static_cast<size_t>(n);
                continue;
            }
            if (!ensure(f, 1)) {
                f->eof = true;
                break;
            }
            size_t n = std::min(bytes - done, f->in_len - f->in_pos);
            std::memcpy(out + done, f->buffer + f->in_pos, n);
            f->in_pos += n;
            done += n;
        }
        return done;
    }
    while (done < bytes) {
        int c = next_char(f);
        if (c < 0) break;
        out[done++] = static_cast<unsigned char>(c);
    }
    return done;
}

// The bytes go into the buffer in runs that fit it (in text mode each line
// feed on the way becomes CR LF), the buffer written out whenever it fills.
size_t dos_fwrite(const void* buffer, size_t bytes, DosFile* f) {
    if (!buffer || !writable(f)) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        if (f->translate) {
            // Each byte takes at most two places: two are kept free.
            if (f->out_len + 2 > sizeof f->buffer && !flush_out(f)) break;
            unsigned char* out = f->buffer + f->out_len;
            unsigned char* const last = f->buffer + sizeof f->buffer - 2;
            const unsigned char* p = in + done;
            const unsigned char* const end = in + bytes;
            // Eight bytes at a time (and the two places left free): those
            // before the first line feed among them, and that one as CR LF;
            // near the ends byte by byte.
            while (p < end && out <= last) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                if (end - p >= 8 && last - out >= 8) {
                    uint64_t word;
                    std::memcpy(&word, p, 8);
                    std::memcpy(out, &word, 8);
                    const uint64_t feeds = line_feeds(word);
                    if (!feeds) {
                        out += 8;
                        p += 8;
                        continue;
                    }
                    const size_t before = static_cast<size_t>(__builtin_ctzll(feeds)) / 8;
                    out += before;
                    p += before + 1;
                    *out++ = '\r';
                    *out++ = '\n';
                    continue;
                }
#endif
                if (*p == '\n') *out++ = '\r';
                *out++ = *p++;
            }
            f->out_len = static_cast<size_t>(out - f->buffer);
            done = static_cast<size_t>(p - in);
        } else {
            if (f->out_len == sizeof f->buffer && !flush_out(f)) break;
            size_t run = std::min(sizeof f->buffer - f->out_len, bytes - done);
            std::memcpy(f->buffer + f->out_len, in + done, run);
            f->out_len += run;
            done += run;
        }
    }
    if (!finish_write(f)) return 0;
    return done;
}

int dos_fgetc(DosFile* f) {
    if (!readable(f)) return -1;
    return next_char(f);
}

int dos_fputc(int c, DosFile* f) {
    if (!writable(f)) return -1;
    if (!put_char(f, static_cast<unsigned char>(c)) || !finish_write(f)) return -1;
    return c & 0xFF;
}

// Reads a line up to and including its LF, at most size - 1 characters;
// null when nothing could be read.
char* dos_fgets(char* buffer, int size, DosFile* f) {
    if (!buffer || size <= 0 || !readable(f)) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = next_char(f);
        if (c < 0) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n > 0 ? buffer : nullptr;
}

int dos_fputs(const char* s, DosFile* f) {
    if (!s) return -1;
    size_t length = std::strlen(s);
    return dos_fwrite(s, length, f) == length ? 0 : -1;
}

int dos_fprintf(DosFile* f, const char* format, ...) {
    if (!f || !format) return -1;
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return -1;
    if (static_cast<size_t>(n) < sizeof small) return dos_fwrite(small, static_cast<size_t>(n), f) == static_cast<size_t>(n) ? n : -1;
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    return dos_fwrite(big.data(), static_cast<size_t>(n), f) == static_cast<size_t>(n) ? n : -1;
}

int dos_fflush(DosFile* f) {
    if (!f) return -1;
    if (f->last == LAST_WRITE && !flush_out(f)) return -1;
    return 0;
}

int dos_fseek(DosFile* f, long offset, int whence) {
    if (!f) return -1;
    if (f->last == LAST_WRITE && !flush_out(f)) return -1;
    if (f->last == LAST_READ && whence == 1) offset -= static_cast<long>(f->in_len - f->in_pos);
    f->in_pos = f->in_len = 0;
    f->last = LAST_NONE;
    f->eof = false;
    return dos_lseek(f->handle, offset, whence) < 0 ? -1 : 0;
}

long dos_ftell(DosFile* f) {
    if (!f) return -1;
    long at = dos_lseek(f->handle, 0, 1);
    if (at < 0) return -1;
    if (f->last == LAST_READ) return at - static_cast<long>(f->in_len - f->in_pos);
    if (f->last == LAST_WRITE) return at + static_cast<long>(f->out_len);
    return at;
}

int dos_feof(DosFile* f) {
    return f && f->eof ? 1 : 0;
}

int dos_ferror(DosFile* f) {
    return f && f->error ? 1 : 0;
}

int dos_fclose(DosFile* f) {
    if (!f) return -1;
    bool ok = true;
    if (f->last == LAST_WRITE) ok = flush_out(f);
    if (f->error) ok = false;
    if (f == &console_out || f == &console_err) return ok ? 0 : -1;
    int error = dos_last_error();
    if (dos_close(f->handle) != 0) ok = false;
    else if (!ok) fail(error);
    dos_free(f);
    return ok ? 0 : -1;
}

int dos_fileno(DosFile* f) {
    return f ? f->handle : -1;
}

DosFile* dos_stdout() {
    return &console_out;
}

DosFile* dos_stderr() {
    return &console_err;
}

int dos_device_information(DosFile* f, uint16_t* info) {
    if (!f) return fail(DOS_E_INVALID_HANDLE);
    return dos_handle_information(f->handle, info);
}

int dos_set_raw_mode(DosFile* f) {
    if (!f) return fail(DOS_E_INVALID_HANDLE);
    return dos_handle_set_raw(f->handle);
}
