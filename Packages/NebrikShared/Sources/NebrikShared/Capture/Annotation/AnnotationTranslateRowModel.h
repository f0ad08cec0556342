#pragma once
// What the annotation toolbar's translate row shows and offers, from the
// editor's state: the status line and whether it reads as an error, whether
// the dictionary line takes its place, the engine menu and the target-language
// menu (with the language checked in it). The row widget only draws these and
// calls their actions. QtCore only; main thread.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace NebrikShared::AnnotationTranslateRowModel {

struct MenuEntry {
    QString title;
    bool isChecked = false;
    bool isEnabled = true;
    std::function<void()> action;
};

// The preferences the target menu reads and writes; tests give their own.
struct Targets {
    // The preferred target (TranslationPreferences::targetLanguage).
    std::function<QString()> preferred;
    // The codes offered, in menu order (TranslationPreferences::offeredLanguages).
    std::function<QStringList()> offered;
    // The display name of a code in the interface language.
    std::function<QString(const QString&)> displayName;
    // Makes a code the preferred target (TranslationPreferences::makeDefaultTarget).
    std::function<void(const QString&)> makeDefault;
    // The offered codes the on-device engine's installed pairs translate a
    // language (any when unset) into (TranslationTargetReach::
    // onDeviceReachable); unset, it reaches every one.
    std::function<QStringList(const std::optional<QString>& source)> onDeviceReachable;
    static Targets standard();
};

QString statusText(const AnnotationEditorController& controller);
// A missing pair and a failure read in red; a text already in the target
// language is no error.
bool statusIsError(const AnnotationEditorController& controller);
// The dictionary's line stands in for the status while a run's result shows.
bool showsDictionary(const AnnotationEditorController& controller);
// The language code of the shown translations, else the preferred target.
QString currentTargetLanguage(const AnnotationEditorController& controller, const Targets& targets);
// One entry per configured engine: checked when current, "not set up" and off
// when it cannot translate (unless current).
QList<MenuEntry> engineEntries(AnnotationEditorController& controller);
// The offered languages by name, then "make … the default". With the
// on-device engine current, a language none of its installed pairs reaches
// from the last run's source language is listed but off (unless current),
// under a line that says why, naming the package that would reach it or that
// none does (TranslationTargetReach, as a translation card's menu). "Make …
// the default" is off for the default and for a language no pair reaches.
QList<MenuEntry> targetEntries(AnnotationEditorController& controller, const Targets& targets);
// The caption of the language-pair button, when a pair is missing.
std::optional<QString> packCaption(const AnnotationEditorController& controller);
// What to say when the text is already in the target language and the
// engine can translate it into `installedTargets` (offered order): the
// languages that can be picked and the menu to pick them from, or that no
// installed pair translates the text's language into another one.
QString undecidedTargetMessage(const QString& detected, const QStringList& installedTargets);

}  // namespace NebrikShared::AnnotationTranslateRowModel
