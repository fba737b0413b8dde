// Reading the options and laying out the help.
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace moskelt::cli {

bool ParsedArguments::isSet(std::string_view longName) const
{
    return std::any_of(found_.begin(), found_.end(), [longName](const auto& found) { return found.first == longName; });
}

std::string ParsedArguments::value(std::string_view longName) const
{
    const std::vector<std::string> all = values(longName);
    return all.empty() ? std::string() : all.back();
}

std::vector<std::string> ParsedArguments::values(std::string_view longName) const
{
    std::vector<std::string> all;
    for (const auto& [name, value] : found_)
        if (name == longName)
            all.push_back(value);
    return all;
}

std::vector<std::string_view> ParsedArguments::names() const
{
    std::vector<std::string_view> names;
    for (const auto& found : found_)
        if (std::find(names.begin(), names.end(), found.first) == names.end())
            names.push_back(found.first);
    return names;
}

std::optional<std::string> repeatRefusal(std::span<const OptionSpec> options, const ParsedArguments& given)
{
    for (const std::string_view name : given.names()) {
        const auto spec = std::find_if(options.begin(), options.end(),
                                       [name](const OptionSpec& option) { return option.longName == name; });
        if (spec == options.end() || spec->repeats || spec->valueName.empty() || given.values(name).size() < 2)
            continue;
        std::string shown(spec->shortName.empty() ? 2 : 1, '-');
        shown += spec->shortName.empty() ? name : spec->shortName;
        return shown + " may be given once";
    }
    return std::nullopt;
}

namespace {

class ArgumentReader {
public:
    ArgumentReader(std::span<const OptionSpec> options, std::span<const std::string> arguments)
        : options_(options), arguments_(arguments)
    {
    }

    std::variant<ParsedArguments, std::string> read()
    {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size();) {
            const std::string& argument = arguments_[next_++];
            if (optionsEnded || argument == "-" || !argument.starts_with('-'))
                parsed_.addPositional(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument.starts_with("--"))
                readLong(argument);
            else
                readShort(argument);
        }
        // A missing or unexpected value is told before unknown options.
        if (!error_.empty())
            return error_;
        if (unknown_.size() == 1)
            return "Unknown option '" + unknown_.front() + "'.";
        if (!unknown_.empty()) {
            std::string text = "Unknown options: ";
            for (std::size_t i = 0; i < unknown_.size(); ++i)
                text += (i == 0 ? "" : ", ") + unknown_[i];
            return text + ".";
        }
        return std::move(parsed_);
    }

private:
    std::span<const OptionSpec> options_;
    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    ParsedArguments parsed_;
    std::vector<std::string> unknown_;
    std::string error_;

    const OptionSpec* find(std::string_view name) const
    {
        for (const OptionSpec& option : options_)
            if (option.longName == name || option.shortName == name)
                return &option;
        return nullptr;
    }

    void setError(std::string text)
    {
        if (error_.empty())
            error_ = std::move(text);
    }

    // The value from the next argument; argument is how the option was written.
    void takeNextValue(const OptionSpec& option, const std::string& argument)
    {
        if (next_ >= arguments_.size()) {
            setError("Missing value after '" + argument + "'.");
            return;
        }
        parsed_.add(option.longName, arguments_[next_++]);
    }

    void readLong(const std::string& argument)
    {
        const std::size_t assign = argument.find('=');
        const std::string name = argument.substr(2, assign == std::string::npos ? std::string::npos : assign - 2);
        const OptionSpec* option = find(name);
        if (option == nullptr) {
            unknown_.push_back(name);
            return;
        }
        if (option->valueName.empty()) {
            if (assign != std::string::npos)
                setError("Unexpected value after '" + argument.substr(0, assign) + "'.");
            else
                parsed_.add(option->longName, {});
            return;
        }
        if (assign != std::string::npos)
            parsed_.add(option->longName, argument.substr(assign + 1));
        else
            takeNextValue(*option, argument);
    }

    // Short options run together; one that takes a value takes the rest of
    // the argument ("-r5", "-r=5") or, at its end, the next argument.
    void readShort(const std::string& argument)
    {
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const std::string name = argument.substr(at, 1);
            const OptionSpec* option = find(name);
            if (option == nullptr) {
                unknown_.push_back(name);
                continue;
            }
            if (option->valueName.empty()) {
                parsed_.add(option->longName, {});
                continue;
            }
            if (at + 1 < argument.size()) {
                const std::size_t start = argument[at + 1] == '=' ? at + 2 : at + 1;
                parsed_.add(option->longName, argument.substr(start));
            } else {
                takeNextValue(*option, argument);
            }
            return;
        }
    }
};

std::string namesOf(const OptionSpec& option)
{
    std::string names;
    if (!option.shortName.empty())
        names.append("-").append(option.shortName).append(", ");
    names.append("--").append(option.longName);
    if (!option.valueName.empty())
        names.append(" <").append(option.valueName).append(">");
    return names;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One entry of the help: its names in the first column, its description
// wrapped beside them. The counting follows Qt's parser, whose help this has
// always been: the first character of a continued line is not counted.
std::string wrapped(const std::string& names, std::size_t nameWidth, std::string_view description)
{
    std::string text;
    std::size_t nameIndex = 0;
    const auto nextNames = [&] {
        std::string section = names.substr(std::min(nameIndex, names.size()), nameWidth);
        nameIndex += section.size();
        return section;
    };
    const auto max = static_cast<std::ptrdiff_t>(79 - (2 + nameWidth + 1));
    const auto length = static_cast<std::ptrdiff_t>(description.size());
    std::ptrdiff_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    std::ptrdiff_t x = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        ++x;
        const char c = description[static_cast<std::size_t>(i)];
        if (isSpace(c))
            lastBreakable = i;
        std::optional<std::ptrdiff_t> breakAt;
        std::ptrdiff_t nextLineStart = -1;
        if (x > max && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = lastBreakable + 1;
        } else if ((x > max - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = i + 1;
            nextLineStart = i + 1;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (!breakAt)
            continue;
        std::string first = nextNames();
        first.resize(std::max(first.size(), nameWidth), ' ');
        text += "  " + first + " ";
        text.append(
            description.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(*breakAt - lineStart)));
        text += '\n';
        x = 0;
        lastBreakable = -1;
        lineStart = nextLineStart;
        if (lineStart < length && isSpace(description[static_cast<std::size_t>(lineStart)]))
            ++lineStart;
        i = lineStart;
    }
    while (nameIndex < names.size())
        text += "  " + nextNames() + "\n";
    return text;
}

} // namespace

std::variant<ParsedArguments, std::string> parseArguments(std::span<const OptionSpec> options,
                                                          std::span<const std::string> arguments)
{
    return ArgumentReader(options, arguments).read();
}

std::string helpText(std::string_view usage, std::string_view description, std::span<const OptionSpec> options,
                     std::string_view argumentName, std::string_view argumentDescription)
{
    std::size_t nameWidth = argumentName.size();
    for (const OptionSpec& option : options)
        nameWidth = std::max(nameWidth, namesOf(option).size());
    nameWidth = std::min<std::size_t>(nameWidth + 1, 50);

    std::string text = std::string(usage) + "\n" + std::string(description) + "\n\nOptions:\n";
    for (const OptionSpec& option : options)
        text += wrapped(namesOf(option), nameWidth, option.description);
    text += "\nArguments:\n" + wrapped(std::string(argumentName), nameWidth, argumentDescription);
    return text;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return text.size() >= ending.size()
           && std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                         [&lower](char a, char b) { return lower(a) == lower(b); });
}

} // namespace moskelt::cli
