#pragma once
// The group "Bilder-Vorschau" of the send-plan page: whether previews are
// made for the device, and deleting or rebuilding every preview picture of
// the catalogue (the work itself is Vorschaubilder's).
#include <QGroupBox>

#include <functional>

#include "common/Records.h"
#include "planner/settings/Freigaben.h"

class QCheckBox;
class QPushButton;

namespace kavro::planner::settings::ui {

class VorschauGruppe : public QGroupBox
{
    Q_OBJECT
public:
    explicit VorschauGruppe(QWidget* parent = nullptr);

    void Laden(const common::RGeraet& geraet, const Freigaben& f);

    void chkThumbnailSpeichernClick();
    void btnThumbsLoeschenClick();
    void btnThumbnailAktualisierenClick();

    QCheckBox* chkThumbnailSpeichern;
    QPushButton* btnThumbsLoeschen;
    QPushButton* btnThumbnailAktualisieren;

private:
    common::RGeraet m_geraet;
};

}  // namespace kavro::planner::settings::ui
