#pragma once
// Pieces of the floors that more than one benchmark does straight through
// SQLite: a list's rows read into texts held as the program holds them, and
// the batch check of plain rows.
#include "mduRecordRules.h"
#include "vtDateText.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace qvbench {

// One column's texts packed, as the program keeps a list: a block of UTF-16
// text and an offset and a length per cell.
struct PackedColumn {
    std::vector<char16_t> text;
    std::vector<std::pair<quint32, quint32>> spans;
};

// The lab's pending list as the embedded database's procedure selects it,
// the lab bound to ?1.
constexpr const char* PendingListSelect =
    "select r.fldsn, r.fldPrdName, r.fldPrdName, r.fldPrdNo, r.fldPLName, r.fldPFName,"
    " r.fldDLName, r.fldDFName, r.fldHospital, r.fldOpTime, r.fldOpDesp, r.fldMemo,"
    " r.fldPdTime from tblrecord r where r.fldMsn = ?1 and r.fldStatus = '00'"
    " order by r.fldsn";

// Every row of the prepared statement read into columns; the number of rows.
inline int ReadPacked(sqlite3_stmt* st, std::vector<PackedColumn>& columns) {
    const int cols = sqlite3_column_count(st);
    columns.resize(static_cast<std::size_t>(cols));
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            PackedColumn& p = columns[static_cast<std::size_t>(c)];
            const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(st, c));
            const int n = sqlite3_column_bytes16(st, c) / 2;
            p.spans.emplace_back(static_cast<quint32>(p.text.size()), static_cast<quint32>(n));
            p.text.insert(p.text.end(), t, t + n);
        }
        ++rows;
    }
    return rows;
}

// The batch check of plain rows: the dates' warnings, the rules, the numbers
// repeated in the batch, and each number the rules pass tested against the
// lab's ranges and the cards already taken by two statements prepared once.
// The number of warnings and failures.
class FloorBatchCheck {
public:
    explicit FloorBatchCheck(sqlite3* db) {
        sqlite3_prepare_v2(db, "select 1 from tblProductNoSet where fldPrdNoFrom<=?1 and fldPrdNoTo>=?1 and "
                               "length(rtrim(fldPrdNoFrom,' '))=length(rtrim(?1,' ')) and (fldmaker='1' or fldmaker='2')",
                           -1, &m_range, nullptr);
        sqlite3_prepare_v2(db, "select 1 from tblrecord where fldstatus>'00' and fldsn<>'' and fldprdno=?1", -1, &m_taken,
                           nullptr);
    }
    ~FloorBatchCheck() {
        sqlite3_finalize(m_range);
        sqlite3_finalize(m_taken);
    }
    FloorBatchCheck(const FloorBatchCheck&) = delete;
    FloorBatchCheck& operator=(const FloorBatchCheck&) = delete;

    int run(const QList<QStringList>& rows, const QStringList& products) const {
        const QDate today = QDate::currentDate();
        QHash<QString, int> seen;
        for (const QStringList& r : rows)
            ++seen[r[BatchCardNumber - 1]];
        int problems = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList& cells = rows[i];
            problems += static_cast<int>(DateWarnings(vt::recognizeDate(cells[BatchProductionDate - 1]),
                                                      vt::recognizeDate(cells[BatchTreatmentDate - 1]), today)
                                             .size());
            const QList<RuleFailure> failures = BatchRowFailures(cells, i + 1, products);
            problems += static_cast<int>(failures.size());
            if (!failures.isEmpty())
                continue;
            if (seen.value(cells[BatchCardNumber - 1]) > 1) {
                ++problems;
                continue;
            }
            const QByteArray number = cells[BatchCardNumber - 1].toUtf8();
            bool inRange = false, isTaken = false;
            for (auto [st, found] : {std::pair{m_range, &inRange}, std::pair{m_taken, &isTaken}}) {
                sqlite3_reset(st);
                sqlite3_bind_text(st, 1, number.constData(), static_cast<int>(number.size()), SQLITE_STATIC);
                *found = sqlite3_step(st) == SQLITE_ROW;
            }
            problems += !inRange || isTaken ? 1 : 0;
        }
        return problems;
    }

private:
    sqlite3_stmt* m_range = nullptr;
    sqlite3_stmt* m_taken = nullptr;
};

} // namespace qvbench
