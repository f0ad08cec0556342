#pragma once
// The user's choice of interface language: one of eight languages, or the system's.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

enum class AppLanguage : std::uint8_t { system, en, de, fr, es, ja, ko, zh, zhHant };

QString toRaw(AppLanguage language);
std::optional<AppLanguage> appLanguageFromRaw(const QString& raw);
QList<AppLanguage> allAppLanguages();
