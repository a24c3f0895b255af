#pragma once
// A widget's text number lives in its dynamic property "Tag". KavroPlan and
// KavroSync tag with the positive number; KavroPage, KavroLink and Install
// with the negative one (-999 and below; -1000 and below for windows).
#include <QObject>

namespace kavro::texts::ui {

inline constexpr const char* kTagProperty = "Tag";

int textTag(const QObject* objekt);
void textTagSetzen(QObject* objekt, int tag);

}  // namespace kavro::texts::ui
