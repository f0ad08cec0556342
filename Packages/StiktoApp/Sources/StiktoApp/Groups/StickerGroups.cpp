#include "StiktoApp/Groups/StickerGroups.h"

#include "StiktoApp/Groups/GroupFilter.h"

#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>
#include <algorithm>
#include <climits>

namespace StiktoApp {

namespace Json = Platform::Json;

QJsonObject StickerGroup::toJson() const
{
    return {{"id", Json::uuidText(id)}, {"name", name}, {"colorIndex", colorIndex}};
}

StickerGroup StickerGroup::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    StickerGroup group;
    group.id = reader.uuid(u"id");
    group.name = reader.string(u"name");
    const qint64 index = reader.integer(u"colorIndex");
    // Any integer names a slot; one beyond int keeps its slot (its low three bits).
    group.colorIndex = index >= INT_MIN && index <= INT_MAX ? int(index) : int(index & 7);
    return group;
}

std::optional<QUuid> StickerScene::groupID() const
{
    if (kind == Case::group)
        return id;
    return std::nullopt;
}

QJsonObject StickerScene::toJson() const
{
    if (kind == Case::group)
        return Json::encodeOneKey(QStringLiteral("group"), QJsonObject{{"_0", Json::uuidText(id)}});
    return Json::encodeOneKey(QStringLiteral("ungrouped"));
}

StickerScene StickerScene::fromJson(const QJsonValue& value)
{
    const Json::OneKey found = Json::decodeOneKey(value, {u"group", u"ungrouped"});
    if (found.caseName == QLatin1String("ungrouped"))
        return ungrouped();
    return group(Json::Reader(found.payload).uuid(u"_0"));
}

std::optional<QUuid> StickerGroups::groupForNewPin() const
{
    if (!scene || scene->kind != StickerScene::Case::group || !group(scene->id))
        return std::nullopt;
    return scene->id;
}

void StickerGroups::assign(const QUuid& sticker, const std::optional<QUuid>& groupID)
{
    if (groupID && group(*groupID))
        membership.insert(sticker, *groupID);
    else
        membership.remove(sticker);
}

std::optional<StickerGroup> StickerGroups::group(const QUuid& id) const
{
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const StickerGroup& g) { return g.id == id; });
    if (found == groups.end())
        return std::nullopt;
    return *found;
}

StickerGroup StickerGroups::create(const QString& name)
{
    QSet<int> used;
    for (const StickerGroup& g : groups)
        used.insert(g.colorIndex);
    int index = int(groups.size() & 7);
    for (int slot = 0; slot < 8; ++slot) {
        if (!used.contains(slot)) {
            index = slot;
            break;
        }
    }
    const StickerGroup made{QUuid::createUuid(), name, index};
    groups.append(made);
    return made;
}

QString StickerGroups::nextDefaultName(const std::function<QString(int)>& format) const
{
    QSet<QString> names;
    for (const StickerGroup& g : groups)
        names.insert(g.name);
    int n = int(groups.size()) + 1;
    while (names.contains(format(n)))
        ++n;
    return format(n);
}

void StickerGroups::rename(const QUuid& id, const QString& name)
{
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const StickerGroup& g) { return g.id == id; });
    if (found != groups.end())
        found->name = name;
}

void StickerGroups::remove(const QUuid& id)
{
    groups.removeIf([&](const StickerGroup& g) { return g.id == id; });
    membership.removeIf([&](const QHash<QUuid, QUuid>::iterator it) { return it.value() == id; });
    if (scene && scene->kind == StickerScene::Case::group && scene->id == id)
        scene.reset();
}

StickerGroups::VisibilityChange StickerGroups::switchTo(const StickerScene& newScene, const QList<QUuid>& live)
{
    scene = newScene;
    const std::optional<QUuid> target = newScene.groupID();
    VisibilityChange change;
    for (const QUuid& sticker : live) {
        const auto entry = membership.constFind(sticker);
        const std::optional<QUuid> groupID =
            entry == membership.constEnd() ? std::nullopt : std::optional<QUuid>(entry.value());
        (groupID == target ? change.show : change.hide).insert(sticker);
    }
    return change;
}

StickerGroups::VisibilityChange StickerGroups::toggle(const std::optional<QUuid>& groupID, const QList<QUuid>& live,
                                                      const QSet<QUuid>& visible)
{
    scene.reset();
    const QList<QUuid> chosen = members(groupID, live);
    const bool anyVisible =
        std::any_of(chosen.begin(), chosen.end(), [&](const QUuid& id) { return visible.contains(id); });
    VisibilityChange change;
    (anyVisible ? change.hide : change.show) = QSet<QUuid>(chosen.begin(), chosen.end());
    return change;
}

QList<QUuid> StickerGroups::members(const std::optional<QUuid>& groupID, const QList<QUuid>& among) const
{
    QList<QUuid> found;
    for (const QUuid& sticker : among) {
        const auto entry = membership.constFind(sticker);
        const std::optional<QUuid> stickerGroup =
            entry == membership.constEnd() ? std::nullopt : std::optional<QUuid>(entry.value());
        if (stickerGroup == groupID)
            found.append(sticker);
    }
    return found;
}

void StickerGroups::prune(const QSet<QUuid>& keeping)
{
    membership.removeIf([&](const QHash<QUuid, QUuid>::iterator it) { return !keeping.contains(it.key()); });
}

bool GroupFilter::matches(const std::optional<QUuid>& stickerGroup) const
{
    if (kind == Case::ungrouped)
        return !stickerGroup;
    return stickerGroup && *stickerGroup == id;
}

size_t qHash(const GroupFilter& filter, size_t seed)
{
    if (filter.kind == GroupFilter::Case::ungrouped)
        return qHashMulti(seed, 1);
    return qHashMulti(seed, 0, filter.id);
}

}  // namespace StiktoApp
