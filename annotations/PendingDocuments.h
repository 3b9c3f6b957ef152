#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A book's documents that the service has not taken yet, kept on disk so that a crash, a kill, a power
// loss or a failed save loses none of the member's work. Each member has a folder of their own under
// `root` (outside the data folder that the start rebuilds), readable by the user only, with one file per
// book; a member's folder is never read for another member.
class PendingDocuments {
public:
    struct Entry {
        std::string idKonten;
        std::string title;       // the book's title, to tell the member which book's notes these are
        std::string annotations; // the annotation document as it is sent; empty when none waits
        std::string textCopy;    // the copied-text document as it is sent; empty when none waits
    };

    // `root` empty: the client's own folder in the user's data location.
    explicit PendingDocuments(std::filesystem::path root = {});

    // Replaces the member's entry for the book, atomically: a write that fails or is cut off leaves the
    // previous copy whole. An entry with neither document removes the file. False when it could not be
    // written.
    bool store(const std::string &memberId, const Entry &entry) const;
    // The member's entries, in the order of their books' ids; files that cannot be read are skipped.
    std::vector<Entry> load(const std::string &memberId) const;
    void remove(const std::string &memberId, const std::string &idKonten) const;

    std::filesystem::path memberFolder(const std::string &memberId) const;

private:
    std::filesystem::path root;
};
