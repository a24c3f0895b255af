#pragma once
// The own message box: a text, up to two check boxes, Yes / No / Cancel and a
// picture. Its layout comes from EigeneBoxAnordnen.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kavro::texts::ui {

// Width of a caption in the title bar (its bold face of the program font).
int TitelBreite(const QString& titel);

// Set while the box is answered by keyboard, so that the key that closed the
// box does not act again in the window below.
bool TastaturBenutzt();
void TastaturBenutztSetzen(bool wert);

class TEigeneBox : public QDialog
{
    Q_OBJECT
public:
    explicit TEigeneBox(QWidget* parent = nullptr);

    QLabel* lblText;
    QCheckBox* chkCheck;
    QCheckBox* chkCheck2;
    QPushButton* btnJa;
    QPushButton* btnNein;
    QPushButton* btnAbbrechen;
    QFrame* panelBild;
    QLabel* imgBild;

    // Places the parts for the current texts (called when shown).
    void anordnen();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;
};

}  // namespace kavro::texts::ui
