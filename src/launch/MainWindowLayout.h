#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

// Where the main window's parts go after a resize, everything in twips: the window
// centred on the screen (200 above true centre) while in its normal state, the tab
// control centred below a band of 500, the banner picture up and left of the tab, the
// corner picture in the bottom-right corner. Converting to pixels is the form's job.
namespace MainWindowLayout {

inline constexpr double kBandTwips = 500;     // kept free above the tab control
inline constexpr double kLiftTwips = 400;     // the window sits this much above centre (halved)

struct Input {
    QSizeF client;   // the window's client area
    QSizeF window;   // the window with its frame
    QSizeF screen;
    QSizeF tab;      // the tab control keeps its size
    QSizeF image2;   // the corner picture
    bool normalState = true;  // neither minimised nor maximised
};

struct Placement {
    std::optional<QPointF> window;  // only in the normal state
    QPointF tab;
    QPointF image1;
    QPointF image2;
};

Placement place(const Input& in);

}  // namespace MainWindowLayout
