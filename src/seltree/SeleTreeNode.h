#pragma once

#include <QString>
#include <QVector>

// One node of the selection tree: its unique key, the text shown, the tag handed back to
// the caller, where it hangs, and its tick and expansion. Indexes are positions in the
// order the nodes were added, which is the order every scan of the tree follows.
struct SeleTreeNode {
    QString key;
    QString text;
    QString tag;
    int parent = -1;        // -1 at the root
    QVector<int> children;  // in the order they were added
    bool expanded = false;
    bool checked = false;
};
