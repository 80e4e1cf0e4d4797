#pragma once

#include <QPixmap>

// The main window's two decorative pictures, drawn in code so that no artwork is shipped:
// a blue banner with a ledger grid and a rising bar chart (behind the top-left of the tab
// control) and a warm ledger corner with coin stacks (bottom right). Both fade to clear
// where they meet the window's background.
class PayrollPictures {
public:
    static QPixmap banner();  // 800 x 337
    static QPixmap corner();  // 559 x 311
};
