// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder, ending in '/'.
    const std::string& Path() const { return m_path; }
    // The path of name inside the folder.
    std::string File(const std::string& name) const { return m_path + name; }
    // The names in the folder, sorted, without "." and "..".
    std::vector<std::string> Names() const;

private:
    std::string m_path;
};

// Writes bytes as the whole content of path; 1 on success.
int WriteBytes(const std::string& path, const std::string& bytes);
// The whole content of path; found is cleared when it cannot be read.
std::string ReadBytes(const std::string& path, bool* found = nullptr);
