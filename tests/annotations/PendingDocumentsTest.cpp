// The member's unsaved documents on disk: kept per member, replaced whole, readable by the user only.
#include "annotations/PendingDocuments.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class PendingStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A subfolder that does not exist yet; the later checks expect store to create it and a member
    // folder under it.
    fs::path root = fs::path(dir.path().toStdString()) / "pending";
    // Declared after dir and root because members are built in declaration order and the store
    // needs root.
    PendingDocuments store{root};
    // The fields in order are the content id, the title, the annotations document and the text
    // copy document.
    const PendingDocuments::Entry first{"1001", "Kunang-Kunang", R"({"id_konten":"1001","data":[1]})",
                                        R"({"id_konten":"1001","data":[]})"};

    static std::vector<std::string> ids(const std::vector<PendingDocuments::Entry> &entries) {
        std::vector<std::string> out;
        for (const auto &entry : entries)
            out.push_back(entry.idKonten);
        return out;
    }
};

TEST_F(PendingStore, EntriesComeBackWholeForTheirMemberOnlyAndGoWhenRemovedOrEmptied) {
    ASSERT_TRUE(store.store("17", first));
    // An entry with no annotations but a text copy is still kept.
    ASSERT_TRUE(store.store("17", {"0999", "Lain", "", R"({"data":["x"]})"}));
    ASSERT_TRUE(store.store("18", {"1002", "Milik anggota lain", "{}", ""}));

    const auto entries = store.load("17");
    // Entries load in id order, 0999 before 1001, not in the order stored. Member 18's entry stays
    // with member 18 only.
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"0999", "1001"}));
    EXPECT_EQ(entries[1].title, first.title);
    EXPECT_EQ(entries[1].annotations, first.annotations);
    EXPECT_EQ(entries[1].textCopy, first.textCopy);
    EXPECT_TRUE(entries[0].annotations.empty());
    EXPECT_EQ(ids(store.load("18")), std::vector<std::string>{"1002"});
    EXPECT_TRUE(store.load("19").empty());

    // A newer copy replaces the older; one with neither document removes it, as removing does.
    PendingDocuments::Entry newer = first;
    newer.annotations = R"({"id_konten":"1001","data":[1,2]})";
    ASSERT_TRUE(store.store("17", newer));
    EXPECT_EQ(store.load("17")[1].annotations, newer.annotations);
    // With both documents empty the entry goes. After 0999 is removed as well, the member has none
    // left.
    ASSERT_TRUE(store.store("17", {"1001", "Kunang-Kunang", "", ""}));
    store.remove("17", "0999");
    EXPECT_TRUE(store.load("17").empty());
}

TEST_F(PendingStore, OnlyTheUserCanReadTheFolderAndIdsCannotLeaveIt) {
    // Both ids try to climb out with "..". The member folder must still be a direct child of root,
    // its one file must sit directly inside it, and the content id must read back unchanged.
    ASSERT_TRUE(store.store("../17", {"../../escape", "x", "{}", ""}));
    const fs::path folder = store.memberFolder("../17");
    EXPECT_EQ(folder.parent_path(), root);
    ASSERT_TRUE(fs::is_directory(folder));
    // The member folder is 0700 and each file in it is 0600.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    int files = 0;
    for (const fs::directory_entry &file : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(file.path().parent_path(), folder);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ids(store.load("../17")), std::vector<std::string>{"../../escape"});
}

// A file cut off or damaged is skipped; the others still load.
TEST_F(PendingStore, ABrokenFileIsSkippedAndTheOthersStillLoad) {
    ASSERT_TRUE(store.store("17", first));
    // A JSON text cut short and a valid JSON array are both skipped without losing the good entry.
    std::ofstream(store.memberFolder("17") / "broken.json") << "{\"id_konten\": \"10";
    std::ofstream(store.memberFolder("17") / "array.json") << "[1, 2]";
    EXPECT_EQ(ids(store.load("17")), std::vector<std::string>{"1001"});
}

} // namespace
