#pragma once
// Keeps the settings record in the user defaults: registers its defaults, loads a
// complete record with a fallback or clamp for every key, and saves a record back.
// The only code that knows the keys of the shared settings: one table names each
// key once, with its field, whether it is registered and how it is read and
// written. Stateless beyond the defaults it wraps; every load reads every key
// afresh.
//
// Stored data this version cannot read (a category list or an enumeration value
// written by a newer version) is never written over silently: its old value is
// first kept under "<key>.backup" and the fact logged.
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace NebrikShared {

class SettingsStore {
public:
    static inline const QString categoriesKey = QStringLiteral("filterCategories");
    static inline const QString categoriesSeededKey = QStringLiteral("categoriesSeededLinkColor");
    static inline const QString blockedAppsKey = QStringLiteral("blockedApps");
    static constexpr char backupSuffix[] = ".backup";

    // Registers the defaults (again; registration is idempotent).
    explicit SettingsStore(Platform::UserDefaults& defaults);

    // A complete record; never fails. The first load of an installation also
    // writes the category list with the newer built-ins and the seeding marker.
    AppSettings load() const;
    // Writes every field. Nothing is reported; the defaults persist on their own.
    void save(const AppSettings& settings) const;

    Platform::UserDefaults& defaults() const { return m_defaults; }

    // The registered keys and their values, as the constructor registers them.
    static QVariantMap registrationDefaults();

    // The interface language as load() would give it, read alone and without
    // registering or writing anything: a start that hands its request to the
    // running copy speaks the language that copy speaks.
    static AppLanguage storedLanguage(const Platform::UserDefaults& defaults);

private:
    // Once per installation: adds the newer built-in categories to the loaded
    // list and writes it back with the marker.
    void seedNewerCategories(AppSettings& settings) const;

    Platform::UserDefaults& m_defaults;
};

}  // namespace NebrikShared
