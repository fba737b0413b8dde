// The rows of an analysis as a table view shows them: the CSV text that
// moskelt-curve writes, its header line as the column titles.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <string_view>
#include <vector>

namespace moskelt::ui {

// The fields of each line of CSV text, quotes undone (a quoted field may hold
// commas, doubled quotes and line breaks).
std::vector<QStringList> csvRecords(std::string_view text);

class CsvRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // records: as csvRecords gives them, the header first (read on another
    // thread: a large run's rows take seconds to split).
    void setRecords(std::vector<QStringList> records);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList header_;
    std::vector<QStringList> rows_;
};

} // namespace moskelt::ui
