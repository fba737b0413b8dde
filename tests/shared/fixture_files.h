// Reading the peers' reference files: text lines, and comma-separated tables
// with a header row ("NaN" for a value the peer does not give).
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::test {

inline std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

inline std::vector<std::string> CommaFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

// One map from column name to text per row; empty when the file is missing.
inline std::vector<std::map<std::string, std::string>> CsvRows(const std::string& path)
{
    const std::vector<std::string> lines = FileLines(path);
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> header = CommaFields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = CommaFields(lines[i]);
        auto& row = rows.emplace_back();
        for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c)
            row[header[c]] = fields[c];
    }
    return rows;
}

inline double FixtureNumber(const std::string& text)
{
    return text == "NaN" || text == "NA" ? std::nan("") : std::stod(text);
}

} // namespace moskelt::test
