// Names and sizes shared by the interfaces file (Interfaces.cpp) and the UI
// sprite set that paints its controls (UiArt.cpp): the animation names the
// controls use and the pixel geometry both sides must agree on.
#pragma once

#include <string>
#include <vector>

#include "Strings.h"

namespace gen {

// The UI sprite set, relative to Data/interfaces/.
constexpr const char* kUiSetFile = "ui.bsx";

// Control animations (named by "animID").
constexpr const char* kAnimWindow = "UI_WINDOW";
constexpr const char* kAnimButton = "UI_BUTTON";
constexpr const char* kAnimButtonGreen = "UI_BUTTON_GREEN";
constexpr const char* kAnimCheckbox = "UI_CHECKBOX";
constexpr const char* kAnimSlider = "UI_SLIDER";
constexpr const char* kAnimInputbox = "UI_INPUTBOX";
constexpr const char* kAnimListbox = "UI_LISTBOX";
constexpr const char* kAnimScores = "UI_SCORES";
constexpr const char* kAnimFrame = "UI_FRAME";

// Windows and the panel strip are as wide as their top piece.
constexpr int kPanelWidth = 440;
constexpr int kPanelRim = 6;          // the rim straddles each edge by this much
constexpr int kWindowTop = 56;        // top piece (title band inside it)
constexpr int kWindowTitleBand = 40;  // the title band's height
// The window's top piece box starts this far down, which puts the title
// (drawn 7 px below the box's top) in the middle of the band.
constexpr int kWindowBoxY = 14;
constexpr int kPanelTop = 28;         // top piece of the plain panel strip
constexpr int kPanelBottom = 24;      // bottom piece of both
// The plain strip's title plate: how far it rises above the strip's top
// edge, how far it reaches below the rim, and its width.
constexpr int kPanelPlateRise = 16;
constexpr int kPanelPlateDrop = 18;
constexpr int kPanelPlateW = 280;
// How far the results frame's border reaches outside its box.
constexpr int kResultsFrameOut = 22;

constexpr int kButtonHeight = 50;
constexpr int kButtonCap = 22;

constexpr int kCheckSize = 36;
constexpr int kCheckCaptionH = 48;  // the control's H: centres the caption on the box

constexpr int kSliderTrackH = 28;  // the track's hit height
constexpr int kSliderBarH = 12;    // the painted bar inside it
constexpr int kSliderCap = 8;
constexpr int kSliderArrow = 28;
constexpr int kSliderThumbW = 30, kSliderThumbH = 34;

constexpr int kInputHeight = 44;
constexpr int kInputCap = 16;

constexpr int kListArrow = 20;    // arrows and track are this wide and arrows this high
constexpr int kListThumbH = 36;
constexpr int kListHighlightW = 300;  // the row highlight (clipped to the list)
constexpr int kFramePad = 12;     // the border of nine-piece frames lies outside the box

// Row pitch of the medium font (RowHeight + RowSpacing), for list heights.
constexpr int kMedPitch = 21;

}  // namespace gen
