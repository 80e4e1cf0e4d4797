#pragma once

#include <QStringList>

// The two item lists of the summary page without their widgets: items not summed
// (lstunhz) and items to sum (lsthz, whose order is the report's column order), with
// the selection of each and the moves between them.
class ItemLists {
public:
    enum class Side { Unhz, Hz };

    QStringList lstunhz;
    QStringList lsthz;
    int unhzSelected = -1;
    int hzSelected = -1;

    // Every item not summed, nothing selected.
    void reset(const QStringList& items);

    // Moves the selected entry of `from` to the end of the other list; the selection stays
    // at its place in `from` (or on its new last entry). With nothing selected nothing
    // moves and the first entry becomes selected.
    void moveOne(Side from);
    // Appends every entry of `from` to the other list and empties `from`.
    void moveAll(Side from);
    // Selects the first entry of `from` equal to the text (case-sensitive); false when none.
    bool select(Side from, const QString& text);

private:
    QStringList& list(Side s) { return s == Side::Unhz ? lstunhz : lsthz; }
    int& selection(Side s) { return s == Side::Unhz ? unhzSelected : hzSelected; }
};
