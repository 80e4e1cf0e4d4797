#pragma once

#include <QString>
#include <QtGlobal>

class RecordSet;

// What a caller hands the selection dialog before showing it and reads back after it has
// closed. The record sets are the caller's own objects: the dialog moves treeRS's cursor
// and rewrites seleRS's rows in place. The values persist between showings, so a caller
// sets every one it relies on before each showing.
struct SeleTreeHandOver {
    RecordSet* treeRS = nullptr;  // candidate rows, in tree order
    RecordSet* seleRS = nullptr;  // one row per chosen node: text field sele_id with the node's tag
    QString SysType;              // settings section for the size; empty means "一般"
    QString Sele_Table;           // type word and option letters ("deptment,NC"); the type word after loading
    QString Last_Sele;            // single choice: tag of the node to select first
    QString Cur_Sele;             // the result text
    qint16 UpperSele = 0;         // 0: clearing a tick clears the ancestors' ticks too
    qint32 CurTop = 0;            // anchor, desktop twips (origin at the main screen's top-left)
    qint32 CurLeft = 0;           // anchor, desktop twips
};
