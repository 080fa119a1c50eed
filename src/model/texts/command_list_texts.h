#pragma once
// Texts of command lists read from and written to CSV files and workbooks: the
// column headings, what is wrong with a file, and the lines of a refused import.
#include "model/texts/text.h"

namespace korvex::texts {

// Column headings, in the order they are written
KORVEX_TEXT(ListColumnNodeName, "Node Name");
KORVEX_TEXT(ListColumnSlaveAddress, "Slave Address");
KORVEX_TEXT(ListColumnFunctionCode, "Function Code");
KORVEX_TEXT(ListColumnStartingAddress, "Starting Address");
KORVEX_TEXT(ListColumnNumberOfData, "Number of Data");
KORVEX_TEXT(ListColumnMappingAddress, "Mapping Address");
KORVEX_TEXT(ListColumnBitOffset, "Bit Offset");
KORVEX_TEXT(ListColumnDataFilter, "Data Filter");
KORVEX_TEXT(ListColumnTypeOfScan, "Type of Scan");
KORVEX_TEXT(ListColumnByteSwap, "Byte Swap");

// What is wrong with the file (%1 the file, %2 the row)
KORVEX_TEXT(ListUnreadable, "%1 cannot be read.");
KORVEX_TEXT(ListTooLarge, "%1 is too large for a command list (more than %2 bytes).");
KORVEX_TEXT(ListEmpty, "%1 holds no command list: it is empty.");
KORVEX_TEXT(ListNoRows, "%1, row 2: there is no command under the heading row.");
KORVEX_TEXT(ListNotText, "%1, row %2: this is not a text file (a zero byte or a character that is not UTF-8).");
KORVEX_TEXT(ListBadQuotes, "%1, row %2: a quoted field is not closed, or is followed by other characters.");
KORVEX_TEXT(ListCellTooLong, "%1, row %2: a cell is longer than %3 characters.");
KORVEX_TEXT(ListTooManyRows, "%1, row %2: the list has more than %3 rows.");
KORVEX_TEXT(ListTooManyCells, "%1, row %2: the row has more than %3 cells.");
KORVEX_TEXT(ListUnknownColumn, "%1, row 1: the column \"%2\" is not known.");
KORVEX_TEXT(ListDuplicateColumn, "%1, row 1: the column \"%2\" appears twice.");
KORVEX_TEXT(ListCellWithoutHeading, "%1, row %2: a cell has no heading above it.");
KORVEX_TEXT(ListFormulaCell, "%1, row %2: the cell %3 holds a formula; only values can be imported.");
KORVEX_TEXT(ListNoSheet, "%1 has no worksheet to read.");
KORVEX_TEXT(ListNotWorkbook, "%1 is not a readable workbook: %2.");
KORVEX_TEXT(ListSheetName, "Commands");
KORVEX_TEXT(ListWriteFailed, "%1 could not be written.");

// A refused value of an import: one line per refusal (%1 the row, %2 the column)
KORVEX_TEXT(ListRefusalLine, "row %1, %2: %3");
KORVEX_TEXT(ListNotFunctionCode, "\"%1\" is not a function code (1, 2, 3, 4, 5, 6, 15, 16 or its name).");
KORVEX_TEXT(ListCellTakesNoInput, "The cell takes no input for this command.");
KORVEX_TEXT(ListNotAChoice, "\"%1\" is not one of the choices of this cell.");
KORVEX_TEXT(ListCharacterNotStored, "\"%1\" holds a character the project cannot store.");
KORVEX_TEXT(ListNoSubnet, "The project has no subnet %1.");
KORVEX_TEXT(ListSubnetNotMaster, "Subnet %1 is not a Modbus master: it takes no nodes or commands.");
KORVEX_TEXT(ListImportRefused, "Nothing was imported from %1: %2 value(s) were refused.");

// The window: Edit menu entries, the file dialogs and the import preview
KORVEX_TEXT(CmdImportCommands, "Import Commands...");
KORVEX_TEXT(CmdExportCommands, "Export Commands...");
KORVEX_TEXT(ListOpenFilter, "Command lists (*.csv *.xlsx)");
KORVEX_TEXT(ListSaveFilter, "CSV File(*.csv)");
KORVEX_TEXT(ListPreviewTitle, "Import Commands into subnet %1");
KORVEX_TEXT(ListPreviewAppend, "Add after the subnet's commands");
KORVEX_TEXT(ListPreviewImport, "Import");
KORVEX_TEXT(ListPreviewRow, "Row");
KORVEX_TEXT(ListPreviewReady, "%1 row(s) ready to import.");
KORVEX_TEXT(ListPreviewRefused, "%1 value(s) refused: nothing can be imported.");
KORVEX_TEXT(ListExported, "Command list saved as %1");

}  // namespace korvex::texts
