// The high-score file: reading its first field, and saving without ever losing it.
#include "flow/high_score.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>

#include "services/errors.hpp"
#include "support/temp_dir.hpp"
#include "system/file_system.hpp"

namespace zym::testing {
namespace {

// An empty string means that the body ended without an error, so tests compare with "" to expect
// success. An exception other than FatalError passes through to the caller.
std::string report_of(const std::function<void()>& body) {
    try {
        body();
        return "";
    } catch (const FatalError& e) {
        return e.what();
    }
}

// Runs `body` in a child process as a player who is not root (nobody, when the tests run
// as root, whom no permission stops); returns its error report, "" when there was none.
std::string as_player(const std::function<void()>& body) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. Giving up root cannot be undone, which is why this happens in a child.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string report = report_of(body);
        if (write(pipe_fds[1], report.data(), report.size())) {}
        // _exit skips destructors, exit handlers and the flushing of copied output buffers. An
        // ordinary return would let the child carry on with the parent's test and remove its
        // temporary folder.
        _exit(0);
    }
    // The read loop below ends when no write end is open any more. If the parent kept its own copy
    // open, the loop would wait forever after the child had exited.
    close(pipe_fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : "child failed";
}

// The number of a process that has ended.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Waiting also reaps the child, so its number is free on return. The system may give it to a
    // new process later.
    waitpid(child, nullptr, 0);
    return child;
}

std::size_t entries(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

TEST(HighScoreFile, ReadsTheFirstField) {
    TempDir dir;
    // Leading blanks and line breaks are skipped, and the field ends at a comma, a blank, a line
    // end or the end of the file: "  12,3" gives 12. Leading zeros do not count towards the size,
    // so ten thousand of them before 2147483647, the largest int, still give that number.
    const std::pair<std::string, int> cases[] = {
        {"4560\r\n", 4560},    {"0\r\n", 0},          {"  12,3", 12},          {"77", 77},
        {"15000 99\n", 15000},  {"\r\n  9\r\n", 9},    {"10000000\r\n", 10000000},
        {"2147483647\r\n", 2147483647},               {"0000000042\r\n", 42},
        {std::string(5000, ' ') + "31\r\n", 31},      {std::string(100000, '\n') + "8", 8},
        {"00000000750\r\n", 750},                   {std::string(10000, '0') + "2147483647", 2147483647},
    };
    for (const auto& [contents, value] : cases) {
        TempDir::write("ZYMBORHI.DAT", contents);
        EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), value) << contents.substr(0, 20);
    }
}

TEST(HighScoreFile, EveryScoreSavedIsReadBack) {
    TempDir dir;
    // The scores must rise: a save leaves a higher score in the file alone, so a smaller one after
    // a larger would not be read back.
    for (const int score : {0, 9999999, 10000000, 123456789, 2147483647}) {
        save_high_score("ZYMBORHI.DAT", score);
        EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), score);
    }
}

TEST(HighScoreFile, WhatIsNoRegularFileIsReportedAtOnce) {
    TempDir dir;
    std::filesystem::create_directory("ZYMBORHI.DAT");
    EXPECT_EQ(report_of([] { read_high_score("ZYMBORHI.DAT"); }),
              "Path/File access error: ZYMBORHI.DAT is a folder, not a file");
    // Nobody has the FIFO open for writing, so a plain blocking open for reading would hang here.
    // The type has to be found out without such a wait.
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    EXPECT_EQ(report_of([] { read_high_score("fifo.dat"); }),
              "Path/File access error: fifo.dat is a FIFO, not a file");
    EXPECT_EQ(report_of([] { save_high_score("fifo.dat", 5); }),
              "Path/File access error: fifo.dat is a FIFO, not a file");
}

TEST(HighScoreFile, DamagedOrMissingFilesStopWithAClearErrorAndStayAsTheyWere) {
    TempDir dir;
    try {
        read_high_score("ZYMBORHI.DAT");
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A file of nothing but white space counts as ended, while an empty field before a comma
    // counts as no number. Signs and fractions are refused. 2147483648 is one more than an int
    // holds, and the twenty nines exceed even 64 bits, so neither may wrap round to a valid score.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Input past end of file"},
        {"  \r\n", "Input past end of file"},
        {"abc\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"12x\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"-5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"1.5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {",5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"2147483648\r\n", "Bad file format: ZYMBORHI.DAT holds a score too large"},
        {"99999999999999999999\r\n", "Bad file format: ZYMBORHI.DAT holds a score too large"},
    };
    for (const auto& [contents, message] : cases) {
        TempDir::write("ZYMBORHI.DAT", contents);
        try {
            read_high_score("ZYMBORHI.DAT");
            ADD_FAILURE() << contents;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), message) << contents;
        }
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), contents);
    }
}

TEST(HighScoreFile, SaveReplacesTheWholeFileByteForByte) {
    TempDir dir;
    // The old contents are longer than the new ones, so a rewrite that did not also shorten the
    // file would leave part of the tail behind.
    TempDir::write("ZYMBORHI.DAT", "4560\r\nold tail\r\n");
    chmod("ZYMBORHI.DAT", 0640);
    save_high_score("ZYMBORHI.DAT", 4560);
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "4560\r\n");
    struct stat info;
    ASSERT_EQ(stat("ZYMBORHI.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entries("."), 1u);
    save_high_score("ZYMBORHI.DAT", 0);  // created again when it was deleted meanwhile
    std::filesystem::remove("ZYMBORHI.DAT");
    // With the file gone there is no higher score left to respect, so 70 is stored although 4560
    // stood there before.
    save_high_score("ZYMBORHI.DAT", 70);
    EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), 70);
}

TEST(HighScoreFile, TheSaveKeepsAHigherScoreSavedMeanwhileAndReplacesAFileThatHoldsNone) {
    TempDir dir;
    // The trailing words show whether the file was rewritten, since only the first field is the
    // score. At 900 they stay, because 500 is lower; at 500 they vanish, because an equal score is
    // written again. A number too large for a score counts as damage, not as a higher score, and
    // is replaced. The three NUL bytes need their explicit length, or the string would be empty.
    const std::pair<std::string, std::string> cases[] = {  // the file before a save of 500, and after
        {"900 saved by another game\r\n", "900 saved by another game\r\n"},
        {"500 saved by another game\r\n", "500\r\n"},  // an equal score is saved again
        {"300\r\n", "500\r\n"},
        {"damaged\r\n", "500\r\n"},
        {"", "500\r\n"},
        {"\r\n", "500\r\n"},
        {"  \n\n", "500\r\n"},
        {"9x\r\n", "500\r\n"},
        {",900\r\n", "500\r\n"},
        {"99999999999999999999\r\n", "500\r\n"},
        {std::string("\0\0\0", 3), "500\r\n"},
    };
    for (const auto& [before, after] : cases) {
        TempDir::write("ZYMBORHI.DAT", before);
        EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 500); }), "") << before;
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), after) << before;
        EXPECT_EQ(entries("."), 1u) << before;
    }
}

// Makes the first system call named `call` while the object lives fail with `error`.
class InjectedFault {
public:
    // The address of the object's own plan is registered, so the object may not be copied and must
    // stay alive while calls are made. The destructor clears the plan instead of restoring an
    // earlier one, so two of these must not overlap.
    InjectedFault(const char* call, int error) : plan_{{{call, error}}} { files::set_faults(&plan_); }
    ~InjectedFault() { files::set_faults(nullptr); }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

private:
    files::FaultPlan plan_;
};

TEST(HighScoreFile, EachFileFaultIsNamed) {
    TempDir dir;
    std::filesystem::create_symlink("loop.dat", "ZYMBORHI.DAT");
    std::filesystem::create_symlink("ZYMBORHI.DAT", "loop.dat");
    EXPECT_EQ(report_of([] { read_high_score("ZYMBORHI.DAT"); }), "Too many levels of symbolic links");
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 5); }), "Too many levels of symbolic links");
    std::filesystem::remove("ZYMBORHI.DAT");

    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "ZYMBORHI.DAT");
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(report_of([] { read_high_score("ZYMBORHI.DAT"); }),
              "Path/File access error: ZYMBORHI.DAT is a socket, not a file");
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 5); }),
              "Path/File access error: ZYMBORHI.DAT is a socket, not a file");
    // Closing a socket leaves its name in the folder, so the name has to be removed before a
    // regular file can take its place.
    close(sock);
    std::filesystem::remove("ZYMBORHI.DAT");

    TempDir::write("ZYMBORHI.DAT", "100\r\n");
    const std::pair<int, const char*> cases[] = {
        {EROFS, "Read-only file system"},       {EBUSY, "Device or resource busy"},
        {ENAMETOOLONG, "File name too long"},   {ELOOP, "Too many levels of symbolic links"},
        {EIO, "Device I/O error"},              {ENOSPC, "Disk full"},
        {EDQUOT, "Disk quota exceeded"},        {EACCES, "Permission denied"},
        {EPERM, "Operation not permitted"},     {ENOTDIR, "Path not found"},
        {EMFILE, "Too many files"},             {ENOENT, "File not found"},
    };
    // A plan fails one call, so the read and the save each need a new one. The inner block ends
    // the first before the second is set; in the other order its destructor would clear the
    // second.
    for (const auto& [error, text] : cases) {
        {
            const InjectedFault fault("open", error);
            EXPECT_EQ(report_of([] { read_high_score("ZYMBORHI.DAT"); }), text);
        }
        // A file gone when the save opens it is made anew.
        const InjectedFault fault("open", error);
        // For a save, ENOENT is no error: it creates the file. For the other errors the save must
        // stop, and the check after the loop shows that the 100 was left alone.
        if (error != ENOENT) {
            EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 200); }), text);
        }
    }
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "100\r\n");
}

TEST(HighScoreFile, WhereNoNewFileCanReplaceItAWritableFileIsRewrittenInPlace) {
    TempDir dir;
    // The faults cover the steps of putting a new file in place: creating it, giving it the owner,
    // writing it and renaming it. Whichever fails, the save must still succeed by writing into the
    // old file, and the half-made new one must be gone.
    const std::pair<const char*, int> faults[] = {
        {"create", EEXIST}, {"create", ENOSPC}, {"create", EDQUOT}, {"create", ENAMETOOLONG},
        {"create", EACCES}, {"create", EROFS},  {"fchown", EPERM},  {"write", ENOSPC},
        {"rename", EBUSY},  {"rename", EXDEV},  {"rename", EPERM},  {"rename", EACCES},
    };
    int score = 10;
    for (const auto& [call, error] : faults) {
        TempDir::write("ZYMBORHI.DAT", "5\r\n");
        const InjectedFault fault(call, error);
        // The score goes up by one each round, from 11 to 22, so a result left over from an
        // earlier round cannot pass for this one.
        EXPECT_EQ(report_of([&] { save_high_score("ZYMBORHI.DAT", ++score); }), "") << call << " " << error;
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), std::to_string(score) + "\r\n") << call << " " << error;
        EXPECT_EQ(entries("."), 1u) << call << " " << error;
    }
    // A name too long for the new file beside it, and a file with two names.
    const std::string longest(255, 'Z');
    // 255 bytes is the usual limit for a name on Linux, so the temporary name, which adds a number
    // and ".new", cannot be created.
    TempDir::write(longest, "5\r\n");
    EXPECT_EQ(report_of([&] { save_high_score(longest, 70); }), "");
    EXPECT_EQ(TempDir::read(longest), "70\r\n");
    std::filesystem::create_hard_link(longest, "other name");
    save_high_score("ZYMBORHI.DAT", 80);
    // A rename would move only this name to the new file and leave "other name" on the old
    // contents. Reading 90 through the other name proves that the shared file itself was
    // rewritten.
    save_high_score(longest, 90);
    EXPECT_EQ(TempDir::read("other name"), "90\r\n");
    // With no file to rewrite, the error is reported.
    std::filesystem::remove("ZYMBORHI.DAT");
    const InjectedFault fault("rename", EXDEV);
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 5); }), "Rename across disks");
    EXPECT_EQ(entries("."), 2u);
}

TEST(HighScoreFile, FailedSaveReportsTheErrorAndLeavesNoTemporary) {
    TempDir dir;
    // A folder in the file's place: the new contents are written, but cannot replace it.
    std::filesystem::create_directories("ZYMBORHI.DAT/inside");
    // The folder is not empty, so no rename could replace it either; its inner folder must survive
    // the refused save.
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 5); }),
              "Path/File access error: ZYMBORHI.DAT is a folder, not a file");
    EXPECT_EQ(entries("."), 1u);
    EXPECT_TRUE(std::filesystem::is_directory("ZYMBORHI.DAT/inside"));
}

// The player's own view of the folder: files anyone may read, a folder anyone may enter.
class PlayerFolder : public ::testing::Test {
protected:
    // The child run by as_player may be another user than the folder's owner. Without this it
    // could neither create a temporary file here nor rename one.
    PlayerFolder() { std::filesystem::permissions(dir.path(), std::filesystem::perms::all); }
    static void make(const std::string& name, const char* contents, mode_t mode) {
        TempDir::write(name, contents);
        // The mode is set after the write, since a file's mode at creation is cut down by the
        // umask and a read-only file might not open for writing.
        chmod(name.c_str(), mode);
    }
    TempDir dir;
};

TEST_F(PlayerFolder, AFileThePlayerMayNotWriteIsNotReplaced) {
    // Replacing a file by rename needs write permission on the folder, which the player has, and
    // none on the file. The save must therefore check the file's own permission to refuse here.
    make("ZYMBORHI.DAT", "100\r\n", 0444);
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "Permission denied");
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "100\r\n");
    EXPECT_EQ(entries("."), 1u);
}

TEST_F(PlayerFolder, ASymbolicLinkStaysALinkToTheNewFile) {
    std::filesystem::create_directory("saves");
    std::filesystem::permissions("saves", std::filesystem::perms::all);
    make("saves/best.dat", "100\r\n", 0666);
    // A relative link is resolved from the folder that holds it, so best.dat means saves/best.dat.
    // The save has to follow both links and put its new file there; a rename onto ZYMBORHI.DAT
    // would replace the link and leave the real file at 100.
    std::filesystem::create_symlink("best.dat", "saves/link.dat");       // relative to its folder
    std::filesystem::create_symlink("saves/link.dat", "ZYMBORHI.DAT");  // a link to a link
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "");
    EXPECT_TRUE(std::filesystem::is_symlink("ZYMBORHI.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink("saves/link.dat"));
    EXPECT_EQ(TempDir::read("saves/best.dat"), "200\r\n");
    EXPECT_EQ(entries("."), 2u);
    EXPECT_EQ(entries("saves"), 2u);
}

TEST_F(PlayerFolder, ASaveCutShortLeavesOneFileThatTheNextSaveReplaces) {
    make("ZYMBORHI.DAT", "100\r\n", 0666);
    // What runs killed mid-save leave, whatever process each is named after now: an ended
    // one's, this process's own, running ones' (1, in a container the game's own), a
    // number no process has yet. Other names stay.
    const std::string left[] = {std::to_string(ended_process()), std::to_string(getpid()), "1",
                                std::to_string(getppid()), "4294967295"};
    // Mode 0444 does not protect the leftovers: deleting a file takes write permission on its
    // folder, not on the file.
    for (const std::string& id : left) make("ZYMBORHI.DAT." + id + ".new", "1", 0444);
    // These differ from a leftover in one respect each: no number, a letter in the number, a sign,
    // another file's name, another ending. The final count expects the five of them beside the
    // score file.
    const char* kept[] = {"ZYMBORHI.DAT.new", "ZYMBORHI.DAT.12a.new", "ZYMBORHI.DAT.-1.new", "OTHER.DAT.1.new",
                          "ZYMBORHI.DAT.1.old"};
    for (const char* name : kept) make(name, "1", 0444);
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "");
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "200\r\n");
    for (const std::string& id : left) EXPECT_FALSE(std::filesystem::exists("ZYMBORHI.DAT." + id + ".new")) << id;
    save_high_score("ZYMBORHI.DAT", 300);
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "300\r\n");
    EXPECT_EQ(entries("."), 1 + std::size(kept));
}

// A temporary file belongs to its save while that save holds the lock: another save
// waits, and neither removes it nor loses the score it is renamed to.
TEST_F(PlayerFolder, ATemporaryFileBeingWrittenUnderTheLockIsLeftToItsSave) {
    make("ZYMBORHI.DAT", "100\r\n", 0666);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        const int file = open("ZYMBORHI.DAT", O_RDWR);
        if (file < 0 || flock(file, LOCK_EX) != 0) _exit(2);
        const std::string temporary = "ZYMBORHI.DAT." + std::to_string(getpid()) + ".new";
        TempDir::write(temporary, "900\r\n");
        if (write(ready[1], "!", 1) != 1) _exit(2);
        // The writer keeps the lock for 0.3 s after its signal, which gives the parent time to
        // enter its save and meet the lock. The rename fails, and the exit status becomes 1, if
        // the temporary file was removed meanwhile.
        usleep(300000);
        _exit(rename(temporary.c_str(), "ZYMBORHI.DAT") == 0 ? 0 : 1);
    }
    // With the parent's copy closed, a writer that dies before signalling makes the read below
    // return 0, which fails the test instead of hanging it.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    // The lock is on the old file, which the writer's rename has detached from the name by the
    // time the lock is free. The save must then look up the name again: the old file still says
    // 100 and would let 500 through, while the new one says 900 and is kept.
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 500); }), "");
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer's temporary file was taken from it";
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "900\r\n");
    EXPECT_EQ(entries("."), 1u);
}

// Paths are split into folder and name by the system's own rule: a save through a
// relative or an absolute path finds the leftovers in the file's own folder, whatever
// bytes the names hold, and none in the current folder.
TEST_F(PlayerFolder, LeftoversAreFoundInTheFilesOwnFolder) {
    const std::string folder = "saves \xff\xfe";
    std::filesystem::create_directory(folder);
    make(folder + "/ZYMBORHI.DAT", "100\r\n", 0666);
    // The same file is spelled three ways: relative, absolute, and with a leading "./" and a
    // doubled slash. Each round plants one leftover beside the file, which must go, and one of the
    // same name in the current folder, which must stay. The second and third rounds save an equal
    // score, which still counts as a save.
    for (const std::string& path : {folder + "/ZYMBORHI.DAT", (dir.path() / folder / "ZYMBORHI.DAT").string(),
                                    "./" + folder + "//ZYMBORHI.DAT"}) {
        make(folder + "/ZYMBORHI.DAT.77.new", "1", 0666);
        make("ZYMBORHI.DAT.77.new", "1", 0666);
        save_high_score(path, 200);
        EXPECT_EQ(TempDir::read(folder + "/ZYMBORHI.DAT"), "200\r\n") << path;
        EXPECT_EQ(entries(folder), 1u) << path;
        EXPECT_TRUE(std::filesystem::exists("ZYMBORHI.DAT.77.new")) << path;
    }
}

TEST_F(PlayerFolder, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    // Root may give the new file the old one's owner and group.
    make("ZYMBORHI.DAT", "100\r\n", 0640);
    ASSERT_EQ(chown("ZYMBORHI.DAT", 1234, 4321), 0);
    save_high_score("ZYMBORHI.DAT", 150);
    struct stat info;
    ASSERT_EQ(stat("ZYMBORHI.DAT", &info), 0);
    EXPECT_EQ(std::make_tuple(info.st_uid, info.st_gid, info.st_mode & 07777), std::make_tuple(1234u, 4321u, 0640u));
    // A player of a group may not: the file shared by the group is rewritten in place.
    ASSERT_EQ(chown("ZYMBORHI.DAT", 1234, 65534), 0);
    chmod("ZYMBORHI.DAT", 0660);
    // The player may write through the group but cannot give a new file to user 1234, so a
    // replacement would change the owner. Writing into the old file keeps the owner, group and
    // mode.
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "");
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "200\r\n");
    ASSERT_EQ(stat("ZYMBORHI.DAT", &info), 0);
    EXPECT_EQ(std::make_tuple(info.st_uid, info.st_gid, info.st_mode & 07777), std::make_tuple(1234u, 65534u, 0660u));
    EXPECT_EQ(entries("."), 1u);
}

TEST_F(PlayerFolder, AFolderThatTakesNoNewFileHasItsFileRewrittenInPlace) {
    std::filesystem::create_directory("locked");
    // The zeros read as a score of 0, so 70 is higher and gets written. The file itself is
    // writable for everyone; it is the folder's mode, set next, that forbids adding or renaming
    // entries.
    make("locked/ZYMBORHI.DAT", "0000000\r\n", 0666);
    chmod("locked", 0555);
    EXPECT_EQ(as_player([] { save_high_score("locked/ZYMBORHI.DAT", 70); }), "");
    EXPECT_EQ(TempDir::read("locked/ZYMBORHI.DAT"), "70\r\n");
    EXPECT_EQ(entries("locked"), 1u);
    std::filesystem::remove("locked/ZYMBORHI.DAT");  // root may; the player may not create it
    EXPECT_EQ(as_player([] { save_high_score("locked/ZYMBORHI.DAT", 70); }), "Permission denied");
    EXPECT_EQ(entries("locked"), 0u);
}

}  // namespace
}  // namespace zym::testing
