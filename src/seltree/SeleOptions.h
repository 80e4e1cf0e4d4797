#pragma once

#include <QString>

// What the caller's Sele_Table text asks of the selection dialog: the type word before
// the first comma (lower-cased) and the option letters after it (upper-cased), with the
// meaning of each letter position. It knows nothing of trees or windows.
class SeleOptions {
public:
    enum class Type { Dept, PayItem, Other, None };

    static SeleOptions parse(const QString& seleTable);

    const QString& typeWord() const { return typeWord_; }
    const QString& letters() const { return letters_; }
    Type type() const;

    // Letter 1 "E": department nodes start expanded.
    bool expandDepts() const { return letter(0) == QLatin1Char('E'); }
    // Letter 2 "C": check boxes with select-all and clear-all; otherwise one node is chosen.
    bool checkBoxes() const { return letter(1) == QLatin1Char('C'); }
    // Letter 2 "D" (single choice): only nodes without children may be chosen.
    bool leavesOnly() const { return letter(1) == QLatin1Char('D'); }

    QString caption() const;

private:
    QChar letter(int index) const { return index < letters_.size() ? letters_.at(index) : QChar(); }

    QString typeWord_;
    QString letters_;
};
