/*
 * Builds the manual start dialog and turns its controls into a single call of Starten. The opener
 * calls BlockSetzen before showing, because showEvent rebuilds the audio list and uses the stored
 * audio number to preselect an entry. The start slots all end in starten, which asks
 * Wiederherstellung first, then hides the dialog, collects the choices, calls Starten and accepts.
 * cmbAudio and AudioListe are filled together, as the row in the box is the index into the list.
 */
#include "planner/catalogue/ui/TBlockStarten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/BildKnopfDruck.h"

namespace kavro::planner::catalogue::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The start picture: a green play sign.
QIcon StartBild() {
  QPixmap p(32, 32);
  // A new QPixmap has undefined pixels; without this fill, rubbish would show around the triangle.
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setRenderHint(QPainter::Antialiasing);
  m.setBrush(QColor(0, 160, 0));
  m.setPen(Qt::NoPen);
  const QPointF ecken[3] = {{8, 4}, {28, 16}, {8, 28}};
  m.drawPolygon(ecken, 3);
  return QIcon(p);
}

}  // namespace

void StartKnopfLookAnbinden(QToolButton* knopf) {
  // Pressed, the picture moves one pixel left and one down.
  common::BildKnopfDruckAnbinden(knopf, {"imgStartAktiviertGeklickt", [] { return QStringLiteral("imgStartAktiviert"); },
                                         QPoint(0, 1), QPoint(1, 0), {}});
}

TBlockStarten::TBlockStarten(QWidget* parent) : QDialog(parent) {
  setObjectName("TBlockStarten");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  auto* kopf = new QHBoxLayout;
  Label1 = new QLabel(this);
  lblBlock = new QLabel(this);
  lblBlock->setObjectName("lblBlock");
  kopf->addWidget(Label1);
  kopf->addWidget(lblBlock, 1);
  layout->addLayout(kopf);
  GroupBox1 = new QGroupBox(this);
  auto* gruppe = new QGridLayout(GroupBox1);
  optStartSofort = new QRadioButton(GroupBox1);
  optStartSofort->setObjectName("optStartSofort");
  // Set once at construction. showEvent does not reset the radio buttons or check boxes, so a
  // dialog object that is shown again keeps the last choice.
  optStartSofort->setChecked(true);
  optStartClipende = new QRadioButton(GroupBox1);
  optStartClipende->setObjectName("optStartClipende");
  optStartBlockende = new QRadioButton(GroupBox1);
  optStartBlockende->setObjectName("optStartBlockende");
  chkWiederholen = new QCheckBox(GroupBox1);
  chkWiederholen->setObjectName("chkWiederholen");
  chkZufall = new QCheckBox(GroupBox1);
  chkZufall->setObjectName("chkZufall");
  // Hidden, yet its state still goes to Starten as the shuffle flag, so it counts as false unless
  // code checks it.
  chkZufall->hide();
  cmbAudio = new QComboBox(GroupBox1);
  cmbAudio->setObjectName("cmbAudio");
  imgStartKnopf = new QToolButton(GroupBox1);
  imgStartKnopf->setObjectName("imgStartKnopf");
  imgStartKnopf->setIcon(StartBild());
  imgStartKnopf->setIconSize(QSize(32, 32));
  imgStartKnopf->setAutoRaise(true);
  StartKnopfLookAnbinden(imgStartKnopf);
  btnStartSofort = new QPushButton(GroupBox1);
  btnStartSofort->setObjectName("btnStartSofort");
  // Hidden and not placed in the grid; it shares its slot with the start picture.
  btnStartSofort->hide();
  gruppe->addWidget(optStartSofort, 0, 0);
  gruppe->addWidget(optStartClipende, 1, 0);
  gruppe->addWidget(optStartBlockende, 2, 0);
  gruppe->addWidget(cmbAudio, 0, 1);
  gruppe->addWidget(chkWiederholen, 1, 1);
  gruppe->addWidget(chkZufall, 2, 1);
  gruppe->addWidget(imgStartKnopf, 0, 2, 3, 1);
  layout->addWidget(GroupBox1);
  connect(imgStartKnopf, &QToolButton::clicked, this, &TBlockStarten::btnStartSofortClick);
  connect(btnStartSofort, &QPushButton::clicked, this, &TBlockStarten::btnStartSofortClick);
  SprachTexte();
}

void TBlockStarten::SprachTexte() {
  // Tagged: a language switch while the dialog lives re-captions it as every
  // other window.
  const std::pair<QObject*, int> texte[] = {{this, 61},
                                            {Label1, 62},
                                            {GroupBox1, 793},
                                            {optStartSofort, 741},
                                            {optStartClipende, 742},
                                            {optStartBlockende, 743},
                                            {chkWiederholen, 744},
                                            {chkZufall, 794},
                                            {btnStartSofort, 740}};
  for (const auto& [objekt, nr] : texte) texts::ui::textTagSetzen(objekt, nr);
  // The numbers here must match those in the table above: the tag decides the caption after a
  // language switch, the direct call the caption now.
  setWindowTitle(Q(texts::GetTextSprache(61)));
  Label1->setText(Q(texts::GetTextSprache(62)));
  GroupBox1->setTitle(Q(texts::GetTextSprache(793)));
  optStartSofort->setText(Q(texts::GetTextSprache(741)));
  optStartClipende->setText(Q(texts::GetTextSprache(742)));
  optStartBlockende->setText(Q(texts::GetTextSprache(743)));
  chkWiederholen->setText(Q(texts::GetTextSprache(744)));
  chkZufall->setText(Q(texts::GetTextSprache(794)));
  btnStartSofort->setText(Q(texts::GetTextSprache(740)));
}

// Block number and name take effect at once, but the audio number is only stored and reaches
// cmbAudio at the next showEvent.
void TBlockStarten::BlockSetzen(std::int32_t blockID, const std::string& name, std::int32_t audioVorwahl) {
  blockID_ = blockID;
  audioVorwahl_ = audioVorwahl;
  lblBlock->setText(Q(name));
}

void TBlockStarten::showEvent(QShowEvent* e) {
  if (parentWidget()) {
    const QWidget* haupt = parentWidget()->window();
    // Centres the dialog horizontally over the main window and keeps its height on the screen.
    // With the main window at x 100 and 1000 wide and a dialog 400 wide, x becomes 100 + 500 - 200
    // = 400.
    move(haupt->x() + haupt->width() / 2 - width() / 2, y());
  }
  // Both are emptied together so that no row of an earlier showing survives in one of them; when
  // no audio is offered, both stay empty.
  AudioListe.clear();
  cmbAudio->clear();
  const bool audio = BlockStartAudioAngeboten();
  cmbAudio->setVisible(audio);
  if (audio) {
    AudioListe = BlockStartAudioListe();
    for (const AudioEintrag& a : AudioListe) cmbAudio->addItem(Q(a.Text));
    cmbAudio->setCurrentIndex(AudioIndex(AudioListe, audioVorwahl_));
  }
  QDialog::showEvent(e);
}

void TBlockStarten::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TBlockStarten::starten(common::TBlockStart modus) {
  // While a restore runs the dialog stays open and unchanged. An unset Wiederherstellung counts as
  // no restore.
  if (Wiederherstellung && Wiederherstellung()) return;
  hide();
  common::BildKnopfLoslassen(imgStartKnopf);
  // Each entry carries its own number; without the choice the block's own audio.
  std::int32_t audio = 0;
  const int i = cmbAudio->currentIndex();
  // The dialog is already hidden here, so isVisible() would be false for the box;
  // isVisibleTo(this) tells whether showEvent offered the choice. An empty list gives index -1 and
  // leaves audio at 0.
  if (cmbAudio->isVisibleTo(this) && i >= 0 && i < static_cast<int>(AudioListe.size()))
    audio = AudioListe[static_cast<std::size_t>(i)].Nr;
  // Without a Starten handler nothing is started, but the dialog still closes as accepted.
  if (Starten) Starten(blockID_, modus, chkWiederholen->isChecked(), chkZufall->isChecked(), audio);
  accept();
}

void TBlockStarten::btnStartSofortClick() {
  starten(BlockStartModus(optStartSofort->isChecked(), optStartClipende->isChecked(),
                          optStartBlockende->isChecked()));
}

// These two slots fix the mode and ignore the radio buttons; repeat, shuffle and audio still come
// from the controls.
void TBlockStarten::btnStartClipEndeClick() { starten(common::TBlockStart::Clipende); }
void TBlockStarten::btnStartBlockEndeClick() { starten(common::TBlockStart::Blockende); }

}  // namespace kavro::planner::catalogue::ui
