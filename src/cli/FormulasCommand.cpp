#include "cli/FormulasCommand.h"

#include "cli/CommandDatabase.h"
#include "cli/CommandOptions.h"
#include "data/Connection.h"
#include "data/Period.h"
#include "settings/CellGrid.h"
#include "settings/ItemFormula.h"

namespace {

// The grid's columns as the lines below them hold them: the three formulas as shown, then as stored.
QString header() {
    const QStringList formulas{QStringLiteral("所得额"), QStringLiteral("应纳税所得额"), QStringLiteral("应纳税额")};
    QStringList titles{QStringLiteral("期间"), QStringLiteral("工资表")};
    titles << formulas;
    for (const QString& f : formulas) titles << f + QStringLiteral("(代码)");
    return titles.join(u'\t');
}

void printGrid(const CellGrid& grid, QTextStream& out) {
    out << header() << '\n';
    for (const CellGrid::Row& r : grid.rows()) {
        QStringList fields{r.periodText(), r.code};
        for (int f = 0; f < CellGrid::kFormulaCount; ++f) fields << r.display[f];
        for (int f = 0; f < CellGrid::kFormulaCount; ++f) fields << r.stored[f];
        out << fields.join(u'\t') << '\n';
    }
}

}  // namespace

QString formulasUsage() {
    return QStringLiteral(
        "paysum-cli formulas --db CONN --from YYYYMM --to YYYYMM\n"
        "                    [--period YYYYMM --table CODE --set income|taxable|tax=FORMULA [--fill-other]]\n"
        "  列出期间范围内的所得额公式（首行是列名）；或者像公式编辑器那样检查一个公式，\n"
        "  填入它的格子（加 --fill-other 时也填入其他月份的空格子），保存整个范围");
}

int runFormulasCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString db, from, to, period, table, set;
    bool setGiven = false, fillOther = false;
    if (!CommandOptions::read(args,
                              {{"--db", &db}, {"--from", &from}, {"--to", &to}, {"--period", &period},
                               {"--table", &table}, {"--set", &set, &setGiven}},
                              {{"--fill-other", &fillOther}}, err, formulasUsage()))
        return 1;
    int formula = -1;
    QString text;
    if (setGiven) {
        const QString which = set.section(u'=', 0, 0);
        text = set.section(u'=', 1);
        const QStringList names{QStringLiteral("income"), QStringLiteral("taxable"), QStringLiteral("tax")};
        formula = int(names.indexOf(which));
    }
    if (!CommandOptions::requireAll({{QStringLiteral("--db"), !db.isEmpty()},
                                     {QStringLiteral("--from"), !from.isEmpty()},
                                     {QStringLiteral("--to"), !to.isEmpty()},
                                     {QStringLiteral("--period"), !setGiven || !period.isEmpty()},
                                     {QStringLiteral("--table"), !setGiven || !table.isEmpty()}},
                                    err, formulasUsage()))
        return 1;
    if (!setGiven && (fillOther || !period.isEmpty() || !table.isEmpty())) {
        CommandOptions::refuse(err, QStringLiteral("--period、--table 和 --fill-other 只能和 --set 一起用"),
                               formulasUsage());
        return 1;
    }
    if (setGiven && (!set.contains(u'=') || formula < 0)) {
        CommandOptions::refuse(err, QStringLiteral("--set 应为 income=公式、taxable=公式 或 tax=公式，不是“%1”").arg(set),
                               formulasUsage());
        return 1;
    }
    if (!CommandOptions::checkPeriod(QStringLiteral("--from"), from, err) ||
        !CommandOptions::checkPeriod(QStringLiteral("--to"), to, err) ||
        (setGiven && !CommandOptions::checkPeriod(QStringLiteral("--period"), period, err)))
        return 1;

    Connection cn;
    if (!CommandDatabase::open(cn, db, err)) return 1;
    CellGrid grid;
    if (const DbStatus s = grid.load(cn, from, to); !s) {
        err << s.error().text() << '\n';
        return 1;
    }
    if (!setGiven) {
        printGrid(grid, out);
        return 0;
    }

    const int row = grid.findRow(period.left(4), period.mid(4, 2), table);
    if (row < 0) {
        if (period < from || period > to)
            err << QStringLiteral("--period %1 不在 --from %2 至 --to %3 的范围内").arg(period, from, to) << '\n';
        else
            err << QStringLiteral("%1没有工资表“%2”").arg(Period::fromYyyymm(period).text(), table) << '\n';
        return 1;
    }
    auto items = grid.itemsOf(cn, row);
    if (!items) {
        err << items.error().text() << '\n';
        return 1;
    }
    // The editor's way: apostrophes never get in, OK cleans the box up, an empty formula
    // given on the command line counts as confirmed.
    const QString display = ItemFormula::cleanUp(ItemFormula::withoutApostrophes(text));
    const ItemFormula::Check check = ItemFormula::CheckFormula(display, *items, CellGrid::title(formula), true);
    if (check.outcome != ItemFormula::Outcome::Ok) {
        err << check.message << '\n';
        return 2;
    }
    grid.setFormula(row, formula, display, check.stored);
    if (fillOther && !display.isEmpty()) {
        auto filled = grid.FillOtherMonths(cn, formula, table, display, check.stored);
        if (!filled) {
            err << filled.error().text() << '\n';
            return 1;
        }
    }
    if (const QString error = grid.save(cn); !error.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    printGrid(grid, out);
    return 0;
}
