// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Texts as the Windows program wrote them, in code page 932, spelt out byte by byte so that no
// fixture comes from the converter it is there to test.

// The bytes of a text of hexadecimal pairs separated by blanks: "83 65 83 58".
inline std::string HexBytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

struct Cp932Text {
    const char* name;
    std::string bytes;  // as the Windows program wrote it
    std::string text;   // what it says, in UTF-8
};

// One text of each kind of character the Windows program's files hold.
inline std::vector<Cp932Text> Cp932Texts() {
    std::string title80 = HexBytes("91 aa 92 e8 83 5e 83 43 83 67 83 8b");
    std::string title80Text = "測定タイトル";
    for (int i = 0; i < 34; ++i) {
        title80 += HexBytes("82 a0");
        title80Text += "あ";
    }
    return {
        {"JIS X 0208 kanji and kana", HexBytes("83 65 83 58 83 67 91 aa 92 e8"), "テスト測定"},
        {"NEC special characters", HexBytes("87 40 87 41 87 42 20 87 54 20 87 8a 20 87 82"),
         "①②③ Ⅰ ㈱ №"},
        {"half-width katakana", HexBytes("bf cc c4 b3 aa b1 20 c3 bd c4"), "ｿﾌﾄｳｪｱ ﾃｽﾄ"},
        {"a second byte that is a backslash", HexBytes("95 5c 8e a6"), "表示"},
        // Two forms of one character: the NEC row and the IBM rows both hold U+2235.
        {"NEC and IBM forms of one character", HexBytes("87 9a 20 fa 5b"), "∵ ∵"},
        {"80 columns", title80, title80Text},
    };
}

// The settings file of the Windows program, its title in code page 932 and its paths those of
// a Windows machine: C:\QELT\QELT_DATA.CSV and D:\測定\.
inline std::string WindowsSettingsFile(const std::string& titleBytes) {
    std::string bytes = "Qelt Print Data V1.001\r\n";
    for (const char* n : {"255", "3", "65280", "2", "16711680", "4", "0", "0", "0", "0"})
        bytes += std::string(n) + "\r\n";
    bytes += "C:\\QELT\\QELT_DATA.CSV\r\n";
    bytes += titleBytes + "\r\n";
    bytes += HexBytes("44 3a 5c 91 aa 92 e8 5c") + "\r\n";
    return bytes;
}
