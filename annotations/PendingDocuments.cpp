/*
 * Keeps each member's unsent documents as one JSON file per book, under root, then the member id
 * in hex, then the book id in hex plus ".json". store writes an object with id_konten, judul,
 * anotasi and copyText; load reads every .json file in the member's folder back into entries;
 * remove deletes one book's file. All three build the path through memberFolder and hexName, so a
 * book's file is found again only when the same id strings are given.
 */
#include "annotations/PendingDocuments.h"

#include <QSaveFile>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Ids come from the service: as hexadecimal they make file names that cannot leave the folder.
std::string hexName(const std::string &id) {
    // Each byte becomes two lower-case hex digits, so "ab" becomes "6162"; the mapping is
    // one-to-one, so distinct ids never share a name. An empty id maps to "_", which no non-empty
    // id can produce.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : id) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
    return out.empty() ? std::string("_") : out;
}

fs::path defaultRoot() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
           "kelvara" / "pending";
}

std::string text(const nlohmann::json &file, const char *key) {
    const auto found = file.find(key);
    return found != file.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

PendingDocuments::PendingDocuments(fs::path folder)
    : root(folder.empty() ? defaultRoot() : std::move(folder)) {}

fs::path PendingDocuments::memberFolder(const std::string &memberId) const {
    return root / hexName(memberId);
}

bool PendingDocuments::store(const std::string &memberId, const Entry &entry) const {
    if (entry.annotations.empty() && entry.textCopy.empty()) {
        // An entry with neither document is deleted rather than written, and counts as success
        // even when no file existed.
        remove(memberId, entry.idKonten);
        return true;
    }
    const fs::path folder = memberFolder(memberId);
    std::error_code error;
    // Errors from creating the folders or setting their permissions are ignored here; a missing
    // folder shows up as the open failure below.
    fs::create_directories(folder, error);
    fs::permissions(root, fs::perms::owner_all, error);
    fs::permissions(folder, fs::perms::owner_all, error);
    const nlohmann::json file = {{"id_konten", entry.idKonten},
                                 {"judul", entry.title},
                                 {"anotasi", entry.annotations},
                                 {"copyText", entry.textCopy}};
    const std::string bytes = file.dump();
    QSaveFile out(QString::fromStdString((folder / (hexName(entry.idKonten) + ".json")).string()));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The owner-only mode is set on the save file before writing, so the committed file carries
    // it.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false; // the previous copy stays: the save file is discarded unwritten
    return out.commit();
}

std::vector<PendingDocuments::Entry> PendingDocuments::load(const std::string &memberId) const {
    std::vector<Entry> entries;
    std::error_code error;
    for (const fs::directory_entry &item : fs::directory_iterator(memberFolder(memberId), error)) {
        if (item.path().extension() != ".json")
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        // With exceptions off, bad JSON parses to a discarded value, which is not an object and is
        // skipped below.
        const nlohmann::json file = nlohmann::json::parse(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>(), nullptr, false);
        if (!file.is_object() || text(file, "id_konten").empty())
            continue;
        // Fields that are absent or not strings read as empty; only a missing id_konten drops the
        // file.
        entries.push_back(
            {text(file, "id_konten"), text(file, "judul"), text(file, "anotasi"), text(file, "copyText")});
    }
    // directory_iterator gives no set order, so entries are sorted by id.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.idKonten < b.idKonten; });
    return entries;
}

void PendingDocuments::remove(const std::string &memberId, const std::string &idKonten) const {
    std::error_code error;
    // A missing file or folder is not an error; the code is dropped.
    fs::remove(memberFolder(memberId) / (hexName(idKonten) + ".json"), error);
}
