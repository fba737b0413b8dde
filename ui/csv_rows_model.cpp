// Reading the rows' CSV back into cells for the rows view.
#include "ui/csv_rows_model.h"

namespace moskelt::ui {

std::vector<QStringList> csvRecords(std::string_view text)
{
    std::vector<QStringList> records;
    QStringList record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(QString::fromStdString(field));
            field.clear();
        } else if (c == '\n') {
            record.push_back(QString::fromStdString(field));
            field.clear();
            records.push_back(std::move(record));
            record = {};
        } else {
            field += c;
        }
    }
    if (!field.empty() || !record.isEmpty()) {
        record.push_back(QString::fromStdString(field));
        records.push_back(std::move(record));
    }
    return records;
}

void CsvRowsModel::setRecords(std::vector<QStringList> records)
{
    beginResetModel();
    rows_ = std::move(records);
    header_.clear();
    if (!rows_.empty()) {
        header_ = rows_.front();
        rows_.erase(rows_.begin());
    }
    endResetModel();
}

int CsvRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CsvRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant CsvRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    return index.column() < row.size() ? QVariant(row[index.column()]) : QVariant();
}

QVariant CsvRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < header_.size() ? QVariant(header_[section]) : QVariant();
}

} // namespace moskelt::ui
