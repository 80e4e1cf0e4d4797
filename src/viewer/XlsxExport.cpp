#include "viewer/XlsxExport.h"

#include "data/Decimal.h"
#include "numeric/FixedPoint.h"
#include "viewer/PageColumnFacts.h"
#include "viewer/TitleRows.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

constexpr int kSheetNameMax = 31;
constexpr double kScreenDpi = 96;  // column widths go to the workbook in pixels at 96 dpi
constexpr uint8_t kPaperA4 = 9;
constexpr double kBodyPoints = 10;  // as on the viewer's paper
// Room a shown amount needs at kBodyPoints in the default font, with the cell's margins.
constexpr int kPixelsPerDigit = 7;
constexpr int kCellMargin = 10;

// The formats of one workbook; number formats are made once per number of decimals.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {
        title = format(true, 16);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        info = format(false, kBodyPoints);
        format_set_align(info, LXW_ALIGN_VERTICAL_CENTER);
        head = cell(true);
        format_set_align(head, LXW_ALIGN_CENTER);
        format_set_text_wrap(head);
        format_set_bg_color(head, 0xEEEEEE);
        text[0] = cell(false);
        text[1] = cell(true);
        for (int bold = 0; bold < 2; ++bold) {
            amountText[bold] = cell(bold);
            format_set_align(amountText[bold], LXW_ALIGN_RIGHT);
        }
        for (int bold = 0; bold < 2; ++bold) {
            count[bold] = cell(bold);
            format_set_num_format(count[bold], "0");
        }
    }

    lxw_format* number(int decimals, bool bold) {
        lxw_format*& f = numbers_[decimals * 2 + int(bold)];
        if (!f) {
            f = cell(bold);
            const QByteArray pattern = "#,##0." + QByteArray(decimals, '0');
            format_set_num_format(f, pattern.constData());
        }
        return f;
    }

    lxw_format* title = nullptr;
    lxw_format* info = nullptr;
    lxw_format* head = nullptr;
    lxw_format* text[2] = {};
    lxw_format* count[2] = {};
    lxw_format* amountText[2] = {};  // an amount a spreadsheet number cannot hold, right-aligned as numbers are

private:
    lxw_format* format(bool bold, double points) {
        lxw_format* f = workbook_add_format(book_);
        format_set_font_size(f, points);
        if (bold) format_set_bold(f);
        return f;
    }
    lxw_format* cell(bool bold) {
        lxw_format* f = format(bold, kBodyPoints);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        return f;
    }

    lxw_workbook* book_;
    QMap<int, lxw_format*> numbers_;
};

// Keeps the first failure of the library's calls.
struct Status {
    lxw_error first = LXW_NO_ERROR;
    void operator()(lxw_error e) {
        if (first == LXW_NO_ERROR) first = e;
    }
};

bool anyText(const QStringList& texts) {
    return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.trimmed().isEmpty(); });
}

// A text over all columns of one row (a single cell when there is one column).
void spanRow(lxw_worksheet* ws, Status& st, int row, int columns, const QString& text, lxw_format* f) {
    const QByteArray utf8 = text.toUtf8();
    if (columns > 1)
        st(worksheet_merge_range(ws, lxw_row_t(row), 0, lxw_row_t(row), lxw_col_t(columns - 1), utf8.constData(), f));
    else
        st(worksheet_write_string(ws, lxw_row_t(row), 0, utf8.constData(), f));
}

// A spreadsheet keeps and shows a number to 15 significant digits (Microsoft's page on Excel's
// limits, "number precision"); a double carries any decimal of that many exactly.
constexpr int kSpreadsheetDigits = 15;

int significantDigits(const Decimal& d) {
    int n = 0;
    for (const char ch : FixedPoint::digits(d.units(), d.scale()))
        if (ch >= '0' && ch <= '9' && (n > 0 || ch != '0')) ++n;
    return n;
}

// Returns true when the cell holds an amount written as text.
bool writeCell(lxw_worksheet* ws, Status& st, Formats& fm, const ViewerPage& page, const QStringList& cells, bool bold,
               int c, lxw_row_t row) {
    const QString& text = cells[c];
    const lxw_col_t col = lxw_col_t(c);
    if (text.trimmed().isEmpty()) {
        st(worksheet_write_blank(ws, row, col, page.isNumeric(c) ? fm.number(page.decimals(c), bold) : fm.text[bold]));
        return false;
    }
    if (page.isNumeric(c) || page.isHeadCount(c)) {
        if (const auto d = Decimal::parse(text)) {
            if (significantDigits(*d) <= kSpreadsheetDigits) {
                lxw_format* f = page.isHeadCount(c) ? fm.count[bold] : fm.number(page.decimals(c), bold);
                st(worksheet_write_number(ws, row, col, d->toString().toDouble(), f));
                return false;
            }
            // A number cell would show it rounded to 15 digits: the amount goes as the text
            // its number format would show, every digit kept.
            st(worksheet_write_string(ws, row, col, page.shownText(text, c).toUtf8().constData(), fm.amountText[bold]));
            return true;
        }
    }
    st(worksheet_write_string(ws, row, col, text.toUtf8().constData(), fm.text[bold]));
    return false;
}

// The column title rows from row `top` on. The workbook is written row by row (a row once
// left cannot be written again), so every cell of a title row is written before the next
// row: the text in a merged area's first cell, its format in the others. A merged area is
// declared once its last row is the current one; the library then rewrites the same cells
// of that row and cannot reach those above it, which already hold the same.
void writeTitleRows(lxw_worksheet* ws, Status& st, Formats& fm, const TitleRows& titles, int top) {
    for (int r = 0; r < titles.rowCount(); ++r) {
        const lxw_row_t row = lxw_row_t(top + r);
        for (const TitleRows::Cell& t : titles.cells()) {
            if (r < t.row || r >= t.row + t.rowSpan) continue;
            for (int c = t.column; c < t.column + t.columnSpan; ++c) {
                if (r == t.row && c == t.column)
                    st(worksheet_write_string(ws, row, lxw_col_t(c), t.text.toUtf8().constData(), fm.head));
                else
                    st(worksheet_write_blank(ws, row, lxw_col_t(c), fm.head));
            }
        }
        for (const TitleRows::Cell& t : titles.cells()) {
            if (t.row + t.rowSpan - 1 != r || (t.rowSpan == 1 && t.columnSpan == 1)) continue;
            st(worksheet_merge_range(ws, lxw_row_t(top + t.row), lxw_col_t(t.column), row,
                                     lxw_col_t(t.column + t.columnSpan - 1), t.text.toUtf8().constData(), fm.head));
        }
    }
}

// One page's worksheet; rows: the page's data rows, read as they are written. False when
// they could not be read (the reason in *error).
bool writeSheet(lxw_worksheet* ws, Status& st, Formats& fm, const ViewerPage& page, const XlsxExport::RowFeed& rows,
                QString* error) {
    const int columns = page.columnCount();
    int row = 0;
    st(worksheet_set_row(ws, 0, 27, nullptr));
    spanRow(ws, st, row++, columns, page.title(), fm.title);
    for (const QString& line : page.infoLines())
        if (!line.trimmed().isEmpty()) spanRow(ws, st, row++, columns, line.trimmed(), fm.info);

    const TitleRows titles(page.titles(), page.secondTitles());
    const int titleTop = row;
    writeTitleRows(ws, st, fm, titles, titleTop);
    row += titles.rowCount();
    if (titles.rowCount() > 0) {
        st(worksheet_repeat_rows(ws, lxw_row_t(titleTop), lxw_row_t(row - 1)));
        worksheet_freeze_panes(ws, lxw_row_t(row), 0);
    }

    // The header's width; an amount column grows where its longest amount would not fit,
    // since a spreadsheet shows "####" instead of a number that is too wide. Measured while
    // the rows go by: the widths are written with the sheet's end.
    QVector<int> pixels(columns);
    for (int c = 0; c < columns; ++c) pixels[c] = page.widthPixels(c, kScreenDpi);
    QByteArray amountsAsText;  // cells the spreadsheet should not flag as numbers stored as text
    const auto take = [&](const QStringList& cells) {
        const bool bold = ViewerPage::isTotalRow(cells);
        for (int c = 0; c < columns; ++c) {
            if (page.isNumeric(c))
                pixels[c] = std::max(pixels[c], int(page.shownText(cells[c], c).size()) * kPixelsPerDigit + kCellMargin);
            if (!writeCell(ws, st, fm, page, cells, bold, c, lxw_row_t(row))) continue;
            char cellName[LXW_MAX_CELL_NAME_LENGTH];
            lxw_rowcol_to_cell(cellName, lxw_row_t(row), lxw_col_t(c));
            amountsAsText += (amountsAsText.isEmpty() ? "" : " ") + QByteArray(cellName);
        }
        ++row;
    };
    if (!rows(take, error)) return false;
    for (int c = 0; c < columns; ++c) st(worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), pixels[c], nullptr));
    if (!amountsAsText.isEmpty())
        st(worksheet_ignore_errors(ws, LXW_IGNORE_NUMBER_STORED_AS_TEXT, amountsAsText.constData()));

    if (anyText(page.footer())) {
        QStringList footer;
        for (const QString& f : page.footer())
            if (!f.trimmed().isEmpty()) footer.append(f.trimmed());
        spanRow(ws, st, row, columns, footer.join(QStringLiteral("    ")), fm.info);
    }

    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, kPaperA4);
    worksheet_fit_to_pages(ws, 1, 0);  // as wide as the sheet, as many sheets down as needed
    worksheet_center_horizontally(ws);
    st(worksheet_set_footer(ws, "&C第 &P 页 / 共 &N 页"));
    return true;
}

// The rows a page holds.
XlsxExport::RowFeed heldRows(const ViewerPage& page) {
    return [&page](const std::function<void(const QStringList&)>& take, QString*) {
        for (int r = 0; r < page.rowCount(); ++r) take(page.row(r));
        return true;
    };
}

QString failure(const QString& path, const QString& why) {
    return QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

QStringList XlsxExport::sheetNames(const QVector<ViewerPage>& pages) {
    static const QString bad = QStringLiteral("[]*?/\\");
    QStringList names;
    auto taken = [&names](const QString& name) {
        // Excel keeps "History" for itself.
        if (name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0) return true;
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    };
    auto limited = [](const QString& text, int max) {
        const QList<uint> ucs = text.toUcs4();  // the limit counts characters, not UTF-16 units
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), std::min<qsizetype>(ucs.size(), max));
    };
    for (int i = 0; i < pages.size(); ++i) {
        QString name = pages[i].infoLines().value(0);
        for (QChar& ch : name) {
            if (ch == QLatin1Char(':'))
                ch = QChar(0xFF1A);  // the full-width colon reads the same and is allowed
            else if (bad.contains(ch) || ch.unicode() < 0x20)
                ch = QLatin1Char('_');
        }
        name = limited(name.trimmed(), kSheetNameMax);
        while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
        while (name.endsWith(QLatin1Char('\''))) name.chop(1);
        name = name.trimmed();
        if (name.isEmpty()) name = QStringLiteral("第%1页").arg(i + 1);
        const QString base = name;
        for (int n = 2; taken(name); ++n) {
            const QString suffix = QStringLiteral("(%1)").arg(n);
            name = limited(base, kSheetNameMax - int(suffix.size())) + suffix;
        }
        names.append(name);
    }
    return names;
}

bool XlsxExport::write(const QVector<ViewerPage>& pages, QIODevice* device, QString* error) {
    return write(pages, [&pages](int i) { return heldRows(pages[i]); }, false, device, error);
}

bool XlsxExport::write(const QVector<ViewerPage>& pages, const std::function<RowFeed(int page)>& rowsOf, bool measure,
                       QIODevice* device, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (pages.isEmpty()) return fail(QStringLiteral("没有可输出的报表页"));
    // The library writes to a file by name: it goes to a private folder and is copied from there.
    QTemporaryDir work;
    if (!work.isValid()) return fail(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    const QString bookPath = work.filePath(QStringLiteral("book.xlsx"));
    const QByteArray bookName = QFile::encodeName(bookPath);
    const QByteArray tmpName = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpName.constData());
    // Each row goes to the sheet's temporary file once the next begins: memory stays that of
    // a row, however long the page.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(bookName.constData(), &options);
    if (!book) return fail(QStringLiteral("无法建立 Excel 工作簿"));

    Status st;
    Formats formats(book);
    const QStringList names = sheetNames(pages);
    QString unread;
    for (int i = 0; i < pages.size(); ++i) {
        lxw_worksheet* ws = workbook_add_worksheet(book, names[i].toUtf8().constData());
        if (!ws) {
            st(LXW_ERROR_SHEETNAME_ALREADY_USED);
            break;
        }
        const RowFeed rows = rowsOf(i);
        bool written;
        if (measure) {
            // A first pass over the rows for what the columns show (decimals, head counts).
            PageColumnFacts facts(pages[i].header());
            if (!rows([&facts](const QStringList& r) { facts.take(r); }, &unread)) break;
            written = writeSheet(ws, st, formats, ViewerPage::withoutRows(pages[i].header(), facts), rows, &unread);
        } else {
            written = writeSheet(ws, st, formats, pages[i], rows, &unread);
        }
        if (!written) break;
    }
    const lxw_error closed = workbook_close(book);  // frees the workbook whatever happens
    st(closed);
    if (!unread.isEmpty()) return fail(unread);
    if (st.first != LXW_NO_ERROR)
        return fail(QStringLiteral("Excel 工作簿没有写成：%1").arg(QString::fromUtf8(lxw_strerror(st.first))));

    QFile written(bookPath);
    if (!written.open(QIODevice::ReadOnly)) return fail(written.errorString());
    // Copied in pieces: a workbook of a million rows need not be in memory at once.
    QByteArray chunk;
    qint64 total = 0;
    while (!(chunk = written.read(1 << 20)).isEmpty()) {
        if (device->write(chunk) != chunk.size()) return fail(device->errorString());
        total += chunk.size();
    }
    if (written.error() != QFileDevice::NoError) return fail(written.errorString());
    if (total == 0) return fail(device->errorString());
    return true;
}

bool XlsxExport::writeFile(const QVector<ViewerPage>& pages, const QString& path, QString* error, FileWriter& files) {
    QString why;
    const auto fill = [&pages](QIODevice& device, QString* reason) { return write(pages, &device, reason); };
    if (files.write(path, fill, &why)) return true;
    if (error) *error = failure(path, why);
    return false;
}

bool XlsxExport::writeFile(const QVector<ViewerPage>& pages, const std::function<RowFeed(int page)>& rowsOf,
                           const QString& path, QString* error, FileWriter& files) {
    QString why;
    const auto fill = [&](QIODevice& device, QString* reason) { return write(pages, rowsOf, true, &device, reason); };
    if (files.write(path, fill, &why)) return true;
    if (error) *error = failure(path, why);
    return false;
}
