// Turns the README's manual section into man(7) macros.
#include "packaging/man_page.h"

#include <cctype>
#include <vector>

namespace moskelt {

namespace {

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view TrimmedLeft(std::string_view line)
{
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    return line;
}

bool IsBlank(std::string_view line)
{
    return TrimmedLeft(line).empty();
}

// A backslash is printed with \e; in code, a hyphen is a minus sign (\-),
// which is what a reader copying an option needs.
std::string Escaped(std::string_view text, bool code)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-' && code)
            escaped += "\\-";
        else
            escaped += c;
    }
    return escaped;
}

// Text with `code` in bold. In the NAME section, whose line the indexers
// read, code stays plain and " - " is the separator they look for.
std::string Inline(std::string_view text, bool plain)
{
    std::string out;
    for (;;) {
        const std::size_t open = text.find('`');
        const std::size_t close = open == std::string_view::npos ? open : text.find('`', open + 1);
        if (close == std::string_view::npos) {
            out += Escaped(text, false);
            break;
        }
        out += Escaped(text.substr(0, open), false);
        const std::string code = Escaped(text.substr(open + 1, close - open - 1), true);
        out += plain ? code : "\\fB" + code + "\\fR";
        text.remove_prefix(close + 1);
    }
    if (plain) {
        const std::size_t dash = out.find(" - ");
        if (dash != std::string::npos)
            out.replace(dash, 3, " \\- ");
    }
    return out;
}

// A line must not start a request by chance.
std::string SafeLine(std::string_view line)
{
    if (!line.empty() && (line.front() == '.' || line.front() == '\''))
        return "\\&" + std::string(line);
    return std::string(line);
}

// Lines of roff text, each made safe.
std::string TextLines(const std::string& text)
{
    std::string out;
    for (const std::string_view line : Lines(text))
        out += SafeLine(TrimmedLeft(line)) + "\n";
    return out;
}

std::string Joined(const std::vector<std::string_view>& lines, std::size_t from, std::string_view dropPrefix = {})
{
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::string_view line = TrimmedLeft(lines[i]);
        if (i == from && !dropPrefix.empty() && line.starts_with(dropPrefix))
            line.remove_prefix(dropPrefix.size());
        text += std::string(TrimmedLeft(line)) + (i + 1 < lines.size() ? "\n" : "");
    }
    return text;
}

// One block: the lines between blank lines and headings.
std::string Block(const std::vector<std::string_view>& block, bool nameSection)
{
    bool code = true;
    for (const std::string_view line : block)
        code = code && line.starts_with("    ");
    if (code) {
        std::string out = ".PP\n.RS 4\n.nf\n";
        for (const std::string_view line : block)
            out += SafeLine(Escaped(line.substr(4), true)) + "\n";
        return out + ".fi\n.RE\n";
    }
    if (block.front().starts_with("- ")) {
        std::string out;
        std::vector<std::string_view> item;
        const auto flushItem = [&] {
            if (!item.empty())
                out += ".IP \\(bu 2\n" + TextLines(Inline(Joined(item, 0, "- "), false));
            item.clear();
        };
        for (const std::string_view line : block) {
            if (line.starts_with("- "))
                flushItem();
            item.push_back(line);
        }
        flushItem();
        return out;
    }
    if (block.size() > 1 && block[1].starts_with(": ")) {
        std::vector<std::string_view> body(block.begin() + 1, block.end());
        return ".TP\n" + TextLines(Inline(block.front(), false)) + TextLines(Inline(Joined(body, 0, ": "), false));
    }
    return (nameSection ? std::string() : ".PP\n") + TextLines(Inline(Joined(block, 0), nameSection));
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

std::optional<std::string> ManPageFromReadme(std::string_view readme, std::string_view name, int section,
                                             std::string_view version)
{
    const std::string heading = "### " + std::string(name) + "(" + std::to_string(section) + ")";
    const std::vector<std::string_view> lines = Lines(readme);
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].starts_with(heading))
        ++at;
    if (at == lines.size())
        return std::nullopt;

    std::string page = ".TH " + Upper(name) + " " + std::to_string(section) + " \"\" \"Moskelt " + std::string(version)
                       + "\" \"User Commands\"\n";
    std::vector<std::string_view> block;
    bool nameSection = false;
    const auto flush = [&] {
        if (!block.empty())
            page += Block(block, nameSection);
        block.clear();
    };
    for (++at; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (line.starts_with("#") && !line.starts_with("####"))
            break; // the next section of the README
        if (line.starts_with("#### ")) {
            flush();
            const std::string_view title = TrimmedLeft(line.substr(5));
            nameSection = title == "NAME";
            page += ".SH " + Upper(title) + "\n";
        } else if (IsBlank(line)) {
            flush();
        } else {
            block.push_back(line);
        }
    }
    flush();
    return page;
}

} // namespace moskelt
