// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "os/export_formats.h"
#include "os/program_options.h"
#include "support/temp_folder.h"

namespace {

// Checks the packaged manual page and bash completion against the tables the program itself uses,
// so a new option or format has to reach all of them. Packaging loads a shipped file whole, and a
// missing file is reported as a failure of its own. Two tests build the expected wording from
// KnownLongOptions and ExportFormats and search the texts for it. The last test goes further:
// Complete sources the completion in a real bash, inside a folder of prepared files, and its
// sorted answer is compared with the expected words.
std::string Packaging(const char* name) {
    bool found = false;
    const std::string text = ReadBytes(std::string(QELT_PACKAGING "/") + name, &found);
    EXPECT_TRUE(found) << name;
    return text;
}

// The usage text, the manual page and the completion name the same long options: the ones the
// command line reads.
TEST(Manual, EveryOptionIsInTheUsageTheManualPageAndTheCompletion) {
    const std::vector<std::string> known = KnownLongOptions();
    ASSERT_FALSE(known.empty());
    const std::string usage = UsageText();
    std::set<std::string> inUsage;
    // A letter must follow the two hyphens, so a bare "--" is not collected. The match ends at the
    // first character that is neither a lower-case letter nor a hyphen, so an option with a digit
    // in its name would be cut short and fail the comparison.
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it)
        inUsage.insert(it->str());
    // Comparing sets works in both directions: an option that only the usage text names fails just
    // like one it leaves out. Repeats and order do not count.
    EXPECT_EQ(inUsage, std::set<std::string>(known.begin(), known.end()));

    const std::string page = Packaging("qeltprint.1");
    const std::string completion = Packaging("qeltprint.bash");
    for (const std::string& name : known) {
        SCOPED_TRACE(name);
        // Each option has a paragraph of its own: a tagged paragraph that begins with it.
        const std::string troff = "\\-\\-" + name.substr(2);
        // The page spells --export as \-\-export. Each backslash is doubled here so that the
        // pattern matches it literally, and the closing class stops a name from matching the start
        // of a longer one.
        const std::regex paragraph("\n\\.TP\n\\.B[IR]? " +
                                   std::regex_replace(troff, std::regex(R"(\\)"), R"(\\)") +
                                   "[ \n=]");
        EXPECT_TRUE(std::regex_search(page, paragraph)) << "no paragraph for " << name;
        EXPECT_NE(completion.find(name), std::string::npos);
    }
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "\"EXIT STATUS\"",
                                "FILES", "ENVIRONMENT", "EXAMPLES"})
        EXPECT_NE(page.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
}

// The formats of the format table, and only those, are what the manual page and the completion
// name: the values of --format, the extensions of OUT, the formats of the screen layout.
TEST(Manual, TheFormatsAreTheFormatTables) {
    std::size_t count = 0;
    const ExportFormatEntry* formats = ExportFormats(count);
    std::string names, spaced, extensions, screen;
    for (std::size_t i = 0; i < count; ++i) {
        names += std::string(i ? "|" : "") + formats[i].name;
        spaced += std::string(i ? " | " : "") + formats[i].name;
        if (formats[i].screenLayout) {
            std::string upper = formats[i].name;
            // The shift turns 'p' (112) into 'P' (80), and it is right only for lower-case ASCII
            // letters: a digit in the name of a screen format would come out as another character.
            for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
            screen += (screen.empty() ? "" : " or ") + upper;
        }
    }
    const std::string page = Packaging("qeltprint.1");
    // The closing quote and line end are part of the search, so a format that only the page lists
    // fails too, as does a different order.
    EXPECT_NE(page.find("\n.BR \\-\\-format \" " + names + "\"\n"), std::string::npos) << names;
    EXPECT_NE(page.find("\n.BR " + spaced + " ]\n"), std::string::npos) << spaced;
    EXPECT_NE(page.find("to a " + screen + " file only"), std::string::npos) << screen;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(formats[i].name);
        // The backslash that ends the first literal escapes the extension's leading dot, which
        // would otherwise match any character.
        const std::regex extension("\n\\.BR? \\" + std::string(formats[i].extension) + "[ ,\n]");
        EXPECT_TRUE(std::regex_search(page, extension)) << "OUT's extension in --export";
    }
    const std::string completion = Packaging("qeltprint.bash");
    std::string words;
    for (std::size_t i = 0; i < count; ++i) words += std::string(i ? " " : "") + formats[i].name;
    // The match includes the line break and the indentation, so reformatting this branch of the
    // completion script means changing this text as well.
    EXPECT_NE(completion.find("--format)\n            mapfile -t COMPREPLY < <(compgen -W '" +
                              words + "' -- \"$cur\")"),
              std::string::npos)
        << words;
}

// What bash offers at the cursor, one word a line, for a command line whose last word is the one
// being completed, run in folder.
std::string Complete(const std::vector<std::string>& words, const std::string& folder) {
    std::string script =
        "cd '" + folder + "' && source '" QELT_PACKAGING "/qeltprint.bash' && COMP_WORDS=(";
    for (const std::string& w : words) script += "'" + w + "' ";
    // The index of the last word, 1 for {"qeltprint", "--wa"}. The list must not be empty, or the
    // unsigned subtraction wraps. With no offers printf still writes one line end, which is why
    // "nothing after --version" expects "\n".
    script += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
              "; _qeltprint; printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    // popen starts sh, while the script needs bash for its arrays. The quoted delimiter keeps sh
    // from expanding ${COMPREPLY[@]} first, and stderr joins the output so that a script error
    // shows up in the comparison.
    const std::string command = "bash -c \"$(cat <<'QELT_END'\n" + script + "\nQELT_END\n)\" 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

TEST(Manual, CompletionOffersOptionsValuesAndFiles) {
    std::string longOptions = "--\n";
    // Complete sorts its answer but this text follows the table, so the two agree only while the
    // table is in the order sort gives. The same holds for the format names below.
    for (const std::string& name : KnownLongOptions()) longOptions += name + "\n";
    std::size_t count = 0;
    const ExportFormatEntry* formats = ExportFormats(count);
    std::string formatNames, formatsWithP;
    for (std::size_t i = 0; i < count; ++i) {
        formatNames += std::string(formats[i].name) + "\n";
        if (formats[i].name[0] == 'p')
            formatsWithP += std::string(formats[i].name) + "\n";
    }
    TempFolder dir;
    ASSERT_EQ(WriteBytes(dir.File("monday.csv"), "1,2\n"), 1);
    // A name that begins with a hyphen shows that after "--" a word such as "-o" is completed as a
    // file and not as an option.
    ASSERT_EQ(WriteBytes(dir.File("-odd.csv"), "1,2\n"), 1);
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string offered;
    };
    // The last word is the one under the cursor, and an empty one means the cursor follows a
    // blank. Where "--format=p" arrives as a single word, the offers must repeat the "--format="
    // part, because they replace the whole word.
    const Case cases[] = {
        {"long options", {"qeltprint", "--"}, longOptions},
        {"the watch", {"qeltprint", "--wa"}, "--watch\n"},
        {"one option", {"qeltprint", "--ex"}, "--export\n"},
        {"formats", {"qeltprint", "--export", "out/", "--format", ""}, formatNames},
        // Bash splits a word at "=": the value is completed after it, as after a blank.
        {"formats after =", {"qeltprint", "--export", "out/", "--format", "=", ""}, formatNames},
        {"formats just after =", {"qeltprint", "--format", "="}, formatNames},
        {"a format begun after =", {"qeltprint", "--format", "=", "p"}, formatsWithP},
        {"layouts after =", {"qeltprint", "--layout", "=", ""}, "print\nscreen\n"},
        {"the output file after =", {"qeltprint", "--export", "=", "mo"}, "monday.csv\n"},
        {"a format begun", {"qeltprint", "--format", "s"}, "svg\n"},
        {"format with =", {"qeltprint", "--format=p"}, "--format=pdf\n--format=png\n"},
        {"layouts", {"qeltprint", "--layout", ""}, "print\nscreen\n"},
        {"files", {"qeltprint", "--export", "all.pdf", "mon"}, "monday.csv\n"},
        {"the output file", {"qeltprint", "--export", "mo"}, "monday.csv\n"},
        {"a file after --", {"qeltprint", "--print", "--", "-o"}, "-odd.csv\n"},
        {"nothing after --version", {"qeltprint", "--version", ""}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Complete(c.words, dir.Path()), c.offered);
    }
}

}  // namespace
