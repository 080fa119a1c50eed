#pragma once
// The question File > New asks: which gateway variant the new project is for.
// A list of the seven kinds as the editor describes them, the given kind
// preselected, so Enter alone takes it. The last choice is kept in the user's
// settings.
#include <QDialog>

class QListWidget;

namespace korvex::app {

class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    NewProjectDialog(QWidget* parent, int preselected);

    // The kind of the selected entry.
    int chosenKind() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// The kind chosen at the last New (the default kind the first time, or when
// the stored value names no kind), and remembering a choice.
int rememberedProjectKind();
void rememberProjectKind(int kind);

}  // namespace korvex::app
