#pragma once
// Files of a store as the tests look at them: whole-file reads and writes, damage in place, and
// the rows SQLite holds, read without writing.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace skypop {

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Damages a file in place, the rest of it left as it was.
inline void overwriteBytes(const std::filesystem::path& file, const std::string& bytes,
                           std::streamoff at) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every row of the prefs table, as SQLite holds it: what must not change under the game. Empty
// when the file is no store.
inline std::vector<std::string> rowsOnDisk(const std::filesystem::path& file) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT quote(key) || ' ' || quote(int_value) || ' ' || "
                           "quote(text_value) FROM prefs ORDER BY key",
                           -1, &query, nullptr);
        while (query && sqlite3_step(query) == SQLITE_ROW) {
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace skypop
