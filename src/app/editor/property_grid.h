#pragma once
// The property grid: 40 rows of label and value, white or grey value cells, and
// the two in-place editors (a drop-down list and an edit box) placed over the
// clicked cell. It shows what the editor session computed and reports clicks,
// keys and typed or chosen values; it decides nothing itself.
//
// From the keyboard: the current cell is always in the value column; Up, Down,
// Page Up, Page Down, Home and End move between the rows in use; F2, Enter,
// Space or a typed character ask to open the current row's editor; Enter in an
// editor commits and reports it; Tab and Shift+Tab ask to leave the grid.
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "editor/grid_rows.h"

namespace korvex::app {

// The edit box: Enter and focus loss end the edit, Escape abandons it.
class ValueEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void finished();
    // Enter or Return: the edit ends and the grid moves on.
    void entered();
    void cancelled();
protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The drop-down list: losing the focus (not to its own pop-up) closes it, and
// so does Escape, in the list or in its pop-up.
class ValueCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ValueCombo(QWidget* parent = nullptr);
    // Whether the last entry was chosen with Enter in the pop-up (cleared by reading).
    bool takeEnterChoice();
signals:
    void focusLost();
    void escaped();
    // Enter or Return with the pop-up closed: the shown entry is chosen.
    void entered();
protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    bool enterChoice_ = false;
};

class PropertyGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit PropertyGrid(QWidget* parent = nullptr);

    void showRows(const GridRows& rows);
    // Opens, moves or hides the in-place editors to match the session's editor.
    void showEditor(const CellEditor& editor);

    bool editOpen() const { return editOpen_; }
    bool listOpen() const { return listOpen_; }
    ValueEdit* valueEdit() const { return edit_; }
    ValueCombo* valueCombo() const { return combo_; }
    // Ends an open edit box now (as its focus loss would): reports its text.
    void finishEdit();
    // Closes an open edit box without reporting its text.
    void cancelEdit();
    // Whether the drop-down opens its pop-up list when shown (off in tests).
    void setPopupsEnabled(bool on) { popups_ = on; }
    // Starts the open edit box's text with what was typed on the grid.
    void startTyping(const QString& typed);
    // Makes the value cell of `row` current and scrolls it into view.
    void setCurrentRow(int row);
    // The current row (0 when none is current yet).
    int currentRowIndex() const;

signals:
    void cellClickedAt(int row, int column);
    void editFinished(const QString& text);
    void choiceMade(int index);
    // The list closed without a choice (focus loss or Escape).
    void listClosed();
    // Escape in the edit box: the typed text is dropped.
    void editCancelled();
    void viewResized();
    // F2, Enter, Space or a typed character on the current row: its editor is
    // wanted; `typed` is the character that starts the text (empty otherwise).
    void openRequested(int row, const QString& typed);
    // Enter ended the edit or chose the entry on `row`.
    void enterCommitted(int row);
    // Tab (forward) or Shift+Tab: the focus is to leave the grid.
    void leaveRequested(bool forward);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRect cellRect(int row, int column) const;
    // keepFocus: the grid takes the focus back from the list.
    void closeList(bool keepFocus);
    void endEdit(bool byEnter);

    ValueEdit* edit_ = nullptr;
    ValueCombo* combo_ = nullptr;
    bool editOpen_ = false;
    bool listOpen_ = false;
    bool finishing_ = false;
    bool popups_ = true;
    int editorRow_ = -1;  // the row the open editor is placed over
    int shownValueLines_ = 0;  // 1: the open list starts with the cell's value, not an entry
    int rowsInUse_ = 1;   // the rows down to the last one with a label or value
};

}  // namespace korvex::app
