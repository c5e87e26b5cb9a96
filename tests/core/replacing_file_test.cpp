/*
 * Exercises ReplacingFile and writeFileReplacing against real files in a temporary home folder.
 * Writes go to a temporary beside the target, and only commit replaces the target, which keeps its
 * permission bits. A writer that is dropped uncommitted or abandoned leaves the old file and no
 * temporary. Two writers of one target get separate temporaries and the later commit wins. A
 * missing folder makes every call fail, and a lowered file-size limit makes a write past it fail
 * while the old file stays whole.
 */
#include "core/file_util.h"
#include "core/replacing_file.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// Names in the folder other than `keep`: a temporary left behind shows up here.
std::vector<std::string> strayFiles(const std::string& folder, const std::string& keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
}

// Holds the file size limit (and SIGXFSZ ignored, so a write past it fails with EFBIG instead of
// ending the process) while it lives.
class FileSizeLimit {
public:
    // Saves the current limits for the destructor, and ignores SIGXFSZ before lowering the limit,
    // since that signal's default action ends the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes and the hard one is kept from the saved copy; if bytes
        // exceeds the hard limit, setrlimit fails and ok_ stays false.
        rlimit r = saved_;
        r.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() {
        // The limit is restored before the old handler comes back, so no lowered limit is in force
        // once SIGXFSZ can end the process again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST(ReplacingFile, CommitReplacesTheTargetAndKeepsItsPermissions) {
    test::TempHome home;
    const std::string target = home.path("movie.swf");
    // The old file gets mode 0600 on the next line, and the committed file must keep that mode.
    home.writeFile("movie.swf", "old bytes");
    ::chmod(target.c_str(), 0600);
    {
        ReplacingFile f(target);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(fs::path(f.temporaryPath()).parent_path(), fs::path(target).parent_path());
        ASSERT_TRUE(f.write("new "));
        ASSERT_TRUE(f.write("bytes"));
        EXPECT_EQ(readWholeFile(target), "old bytes"); // untouched until the commit
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(readWholeFile(target), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(strayFiles(home.root(), "movie.swf").empty());
}

TEST(ReplacingFile, UncommittedOrAbandonedLeavesTheOldFileAndNoTemporary) {
    test::TempHome home;
    const std::string target = home.path("p.tavlo");
    home.writeFile("p.tavlo", "the only good copy");
    {
        ReplacingFile f(target);
        ASSERT_TRUE(f.ok());
        ASSERT_TRUE(f.write("half a file"));
    }
    {
        ReplacingFile f(target);
        ASSERT_TRUE(f.write("another half"));
        f.abandon();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(readWholeFile(target), "the only good copy");
    EXPECT_TRUE(strayFiles(home.root(), "p.tavlo").empty());
}

TEST(ReplacingFile, TwoWritersOfOneTargetNeverShareATemporary) {
    test::TempHome home;
    const std::string target = home.path("same.txt");
    ReplacingFile a(target), b(target);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.temporaryPath(), b.temporaryPath());
    ASSERT_TRUE(a.write("from a"));
    ASSERT_TRUE(b.write("from b"));
    ASSERT_TRUE(a.commit());
    // a's commit leaves b's temporary in place, and b's later commit replaces a's content.
    EXPECT_EQ(readWholeFile(target), "from a");
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(readWholeFile(target), "from b");
}

TEST(ReplacingFile, AFolderThatCannotBeWrittenFailsCleanly) {
    test::TempHome home;
    // None of the three folders exists, so construction fails, and write and commit then report
    // failure too.
    ReplacingFile f(home.path("no/such/folder/x"));
    EXPECT_FALSE(f.ok());
    EXPECT_FALSE(f.write("x"));
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(writeFileReplacing(home.path("no/such/folder/y"), "y"));
}

// A full disk, as a file size limit: the write that passes it fails, and neither the target nor
// the folder shows a trace of the attempt.
TEST(ReplacingFile, WritePastTheSizeLimitFailsAndKeepsTheOldFileWhole) {
    test::TempHome home;
    const std::string target = home.path("config.txt");
    const std::string old(3000, 'o');
    home.writeFile("config.txt", old);
    {
        // The limit is 4096 bytes: the 3000-byte old file is under it, and the 10000-byte
        // replacement is far over it.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(writeFileReplacing(target, std::string(10000, 'n')));
        ReplacingFile f(target);
        ASSERT_TRUE(f.ok());
        // Exactly 4096 bytes fits; the next write would bring the file to 4113 bytes, so it fails.
        EXPECT_TRUE(f.write(std::string(4096, 'n')));
        EXPECT_FALSE(f.write("one byte too many"));
    }
    // f is destroyed uncommitted before the limit object, so the target still holds the old bytes.
    EXPECT_EQ(readWholeFile(target), old);
    EXPECT_TRUE(strayFiles(home.root(), "config.txt").empty());
}

} // namespace
} // namespace tavlo
