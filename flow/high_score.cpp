#include "flow/high_score.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>

#include "services/errors.hpp"
#include "system/file_system.hpp"

namespace zym {

namespace fc = files;
namespace fs = std::filesystem;
using Kind = fc::FileInfo::Kind;

namespace {

// The report for a folder, a FIFO, a socket or a device where the file should be.
FatalError not_a_file(const std::string& path, Kind kind) {
    const char* what = kind == Kind::folder   ? "a folder"
                       : kind == Kind::fifo   ? "a FIFO"
                       : kind == Kind::socket ? "a socket"
                       : kind == Kind::device ? "a device"
                                              : "no regular file";
    return FatalError("Path/File access error: " + path + " is " + what + ", not a file");
}

FatalError bad_format(const std::string& path, const char* why) {
    return FatalError("Bad file format: " + path + " " + why);
}

// The folder that holds `path`, split as this system splits paths (at a `\` as at a
// `/` on Windows, and after a drive's colon); "." for a bare name.
fs::path folder_of(const std::string& path) {
    const fs::path folder = fc::path_of(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The file that `path` names once its chain of symbolic links is followed (links among
// the folders on the way the system follows itself); it need not exist.
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::string target;
        if (fc::link_target(path, target) != 0) {
            if (errno == EINVAL || errno == ENOENT) return path;  // no link, or nothing yet
            throw FatalError(file_error_text(errno));
        }
        // A relative target is in the link's folder; an absolute one replaces the path.
        path = fc::utf8(fc::path_of(path).parent_path() / fc::path_of(target));
    }
    throw FatalError(file_error_text(ELOOP));
}

// Closes the descriptor when the save ends, whichever way.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) fc::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failure to close is seen: 0, or its errno.
    int close() {
        return fc::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The regular file at `path`, opened; none when there is no file (with `missing_ok`).
Descriptor open_regular(const std::string& path, fc::Open how, fc::FileInfo& info, bool missing_ok = false) {
    Descriptor file(fc::open_file(path, how));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT && missing_ok) return file;
        if (error != ENOENT && fc::info(path, info) == 0 && info.kind != Kind::file) throw not_a_file(path, info.kind);
        throw FatalError(file_error_text(error));
    }
    if (fc::info(file.get(), info) != 0) throw FatalError(file_error_text(errno));
    if (info.kind != Kind::file) throw not_a_file(path, info.kind);
    return file;
}

// What the first field of a file holds: a score, or why it holds none.
struct FirstField {
    enum class Holds { score, nothing, no_number, too_large } holds = Holds::nothing;
    int score = 0;
};

// The first field of the open file. Leading blanks are skipped however many there are;
// the field ends at a comma, a blank, a line end or the end of the file, and leading
// zeros count for nothing. Nothing past the field is read. Throws only when reading fails.
FirstField read_field(int fd) {
    using Holds = FirstField::Holds;
    long long value = 0;
    bool digits = false, ended = false;
    char buffer[4096];
    for (off_t at = 0; !ended;) {
        const ssize_t n = fc::read_at(fd, buffer, sizeof buffer, at);
        if (n < 0) throw FatalError(file_error_text(errno));
        if (n == 0) break;
        at += n;
        for (ssize_t i = 0; i < n && !ended; ++i) {
            const char c = buffer[i];
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (blank && !digits) continue;
            ended = blank || c == ',';
            if (ended) break;
            if (c < '0' || c > '9') return {Holds::no_number};
            digits = true;
            if (value <= INT_MAX) value = value * 10 + (c - '0');
        }
    }
    if (!digits) return {ended ? Holds::no_number : Holds::nothing};
    if (value > INT_MAX) return {Holds::too_large};
    return {Holds::score, static_cast<int>(value)};
}

// Writes the whole of `contents` from the start of the file, cuts it there and flushes
// it to disk: 0, or the errno of what failed.
int write_whole(int fd, const std::string& contents) {
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t wrote = fc::write_at(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (wrote < 0) return errno;
        if (wrote == 0) return ENOSPC;
        done += static_cast<std::size_t>(wrote);
    }
    // On the page this flush and the folder's after a rename are a save's only way into the
    // browser's storage: each fsync there merges the high-score file, as it stands then,
    // into IndexedDB (backends/web/store.js). So a file rewritten in place is stored here,
    // and a new file once the folder is flushed after its rename.
    if (fc::truncate(fd, static_cast<off_t>(contents.size())) != 0 || fc::sync(fd) != 0) return errno;
    return 0;
}

// The high-score file held for one save: open (unless there is none yet), locked against
// every other save, and still the file its path names. Without a file the folder holds
// the lock, until a file is made; on a file system without locks, nothing does.
struct Held {
    Descriptor file, folder;
    fc::FileInfo info;
    bool locked = false;
};

Held hold(const std::string& target) {
    // Each turn round follows another save that replaced the file meanwhile; so many in
    // a row leave the file to a storm of them.
    for (int turn = 0; turn < 64; ++turn) {
        Held held;
        held.file = open_regular(target, fc::Open::update, held.info, true);
        Descriptor& lock = held.file.get() >= 0 ? held.file : held.folder;
        if (held.file.get() < 0) lock = Descriptor(fc::open_folder(fc::utf8(folder_of(target))));
        // Where no lock can be had (a file system without them), the save goes on alone.
        if (lock.get() < 0 || fc::lock(lock.get()) != 0) return held;
        held.locked = true;
        // The save that held the lock before may have put another file in its place.
        fc::FileInfo now;
        if (fc::info(target, now) != 0) {
            if (errno != ENOENT) throw FatalError(file_error_text(errno));
            if (held.file.get() < 0) return held;
        } else if (held.file.get() >= 0 && now.device == held.info.device && now.inode == held.info.inode) {
            if (fc::info(held.file.get(), held.info) != 0) throw FatalError(file_error_text(errno));
            return held;
        }
    }
    throw FatalError(file_error_text(EAGAIN));
}

// Each save writes its own temporary file, named after its process.
std::string temporary_name(const std::string& target, long process) {
    return target + "." + std::to_string(process) + ".new";
}

// Removes the temporary files that killed saves left beside `target`, whatever process
// each is named after (its number may be a running process's by now). Only a save that
// holds the lock may: every save holds it from before it makes its temporary file until
// after the rename, so while one holds it no other save has a temporary file there.
void remove_leftovers(const std::string& target) {
    const fs::path folder = folder_of(target);
    std::vector<std::string> names;
    if (fc::list_folder(fc::utf8(folder), names) != 0) return;  // then none can be found, nor removed
    const std::string stem = fc::utf8(fc::path_of(target).filename()) + ".";
    for (const std::string& name : names) {
        if (!name.starts_with(stem) || !name.ends_with(".new")) continue;
        const std::string id = name.substr(stem.size(), name.size() - stem.size() - 4);
        if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
            fc::remove(fc::utf8(folder / fc::path_of(name)));
    }
}

// Gives the new file the owner, group and mode of the file it replaces: 0, or the errno
// of what was not permitted.
int keep_owner_and_mode(int fd, const fc::FileInfo& old) {
    fc::FileInfo made;
    if (fc::info(fd, made) != 0) return errno;
    if ((made.owner != old.owner || made.group != old.group) && fc::set_owner(fd, old.owner, old.group) != 0)
        return errno;
    // After the owner: changing it clears the set-user and set-group bits.
    return fc::set_mode(fd, old.mode) == 0 ? 0 : errno;
}

// Writes `contents` to a new file beside `target` and renames it over the file: 0, or the
// errno of what failed, with the new file removed again.
int replace(const std::string& target, const std::string& contents, const Held& held) {
    const std::string temporary = temporary_name(target, fc::process_id());
    const bool old = held.file.get() >= 0;
    Descriptor fresh(fc::open_file(temporary, fc::Open::create, old ? 0600 : 0666));
    if (fresh.get() < 0) return errno;
    int failure = old ? keep_owner_and_mode(fresh.get(), held.info) : 0;
    if (!failure) failure = write_whole(fresh.get(), contents);
    if (!failure) failure = fresh.close();
    if (!failure && fc::rename(temporary, target) != 0) failure = errno;
    if (failure) {
        fc::remove(temporary);
        return failure;
    }
    // Make the rename itself last; on the page, this is the flush that stores the new file.
    Descriptor folder(fc::open_folder(fc::utf8(folder_of(target))));
    if (folder.get() >= 0) fc::sync(folder.get());
    return 0;
}

}  // namespace

std::string file_error_text(int error) {
    switch (error) {
        case ENOENT: return "File not found";
        case ENOTDIR: return "Path not found";
        case ENOSPC: return "Disk full";
        case EACCES: return "Permission denied";
        case EIO: return "Device I/O error";
        case EEXIST: return "File already exists";
        case EXDEV: return "Rename across disks";
        case EMFILE: return "Too many files";
        case ENOMEM: return kOutOfMemory;
        case EISDIR: return "Path/File access error: a folder, not a file";
        // Each other error in the system's own words.
        default: return std::strerror(error);
    }
}

int read_high_score(const std::string& path) {
    fc::FileInfo info;
    const Descriptor file = open_regular(path, fc::Open::read, info);
    using Holds = FirstField::Holds;
    const FirstField field = read_field(file.get());
    if (field.holds == Holds::score) return field.score;
    if (field.holds == Holds::nothing) throw FatalError("Input past end of file");
    throw bad_format(path, field.holds == Holds::too_large ? "holds a score too large"
                                                           : "does not start with a whole number");
}

void save_high_score(const std::string& path, int score) {
    const std::string target = follow_links(path);
    // Opening the file for writing first makes the save refuse exactly what rewriting it
    // would refuse: a file the player may not write, a folder, a FIFO.
    Held held = hold(target);
    // Another game may have saved a higher score since this one started. A file damaged
    // or emptied meanwhile holds no score to keep, and the new one replaces it.
    if (held.file.get() >= 0) {
        const FirstField field = read_field(held.file.get());
        if (field.holds == FirstField::Holds::score && field.score > score) return;
    }
    const std::string contents = std::to_string(score) + "\r\n";
    if (held.locked) remove_leftovers(target);
    // A file with other names too is rewritten where it is, so that all of them keep it.
    if (held.file.get() < 0 || held.info.links == 1) {
        const int failure = replace(target, contents, held);
        if (failure == 0) return;
        if (held.file.get() < 0) throw FatalError(file_error_text(failure));
    }
    // Where no new file can replace it (no new file in the folder, an owner or group that
    // the player may not give it, a busy mount point, another disk), the file itself is
    // rewritten in place.
    int error = write_whole(held.file.get(), contents);
    if (!error) error = held.file.close();
    if (error) throw FatalError(file_error_text(error));
}

}  // namespace zym
