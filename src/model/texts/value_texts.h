#pragma once
// Texts of the monitors' values: the Values column, the "Show as" choice, the
// trend pane and the CSV log's header.
#include "model/texts/text.h"

namespace korvex::texts {

KORVEX_TEXT(ValuesColumn, "Values");
KORVEX_TEXT(ShowAs, "Show as");
KORVEX_TEXT(TrendPane, "Trend");
KORVEX_TEXT(SavePicture, "Save Picture");
KORVEX_TEXT(SaveData, "Save Data");
KORVEX_TEXT(TrendPause, "Pause");
KORVEX_TEXT(TrendResume, "Resume");
KORVEX_TEXT(TrendAddValue, "Add to Trend");
KORVEX_TEXT(TrendTooManyCurves, "The trend shows at most %1 curves.");
KORVEX_TEXT(SaveCsvLogChoice, "CSV log (*.csv)");
KORVEX_TEXT(SavePictureChoice, "PNG picture (*.png)");
KORVEX_TEXT(TrendTimeAxis, "Time (s)");

// The CSV log's header line, one name per column.
KORVEX_TEXT(ValueLogHeader, "time,command,slave,function,status,data,values");

}  // namespace korvex::texts
