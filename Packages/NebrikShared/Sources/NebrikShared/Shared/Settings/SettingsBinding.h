#pragma once
// A two-way binding of a settings control to a value it does not own: how to
// read the value, how to write it, and how to hear that it changed (from this
// control, another control or elsewhere), so that the control shows the new
// value. A binding to a record gives bindings to its fields, which read and
// write the record's field and hear every change of the record.
//
// SettingsState<T> is the owner most bindings start from: a value with a change
// announcement, written only when the new value differs. Main thread only.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <utility>

namespace NebrikShared {

template <typename T>
class SettingsBinding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Calls `onChange` (with `context` as its receiver) whenever the value may
    // have changed; the connection ends with the context.
    using Observer = std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)>;

    SettingsBinding() = default;
    SettingsBinding(Getter get, Setter set, Observer observe)
        : m_get(std::move(get)), m_set(std::move(set)), m_observe(std::move(observe))
    {}

    // A binding over a getter and setter of `source`, announced by its signal.
    template <typename Source, typename Signal>
    static SettingsBinding over(Source* source, Getter get, Setter set, Signal changed)
    {
        return SettingsBinding(std::move(get), std::move(set), [source, changed](QObject* context, auto onChange) {
            return QObject::connect(source, changed, context, [onChange = std::move(onChange)] { onChange(); });
        });
    }

    bool isValid() const { return bool(m_get); }
    T value() const { return m_get ? m_get() : T{}; }
    void setValue(const T& value) const
    {
        if (m_set)
            m_set(value);
    }
    QMetaObject::Connection observe(QObject* context, std::function<void()> onChange) const
    {
        return m_observe ? m_observe(context, std::move(onChange)) : QMetaObject::Connection();
    }

    // The binding of one field of the bound record: writing it writes the whole
    // record with that field changed.
    template <typename Field, typename Record = T>
    SettingsBinding<Field> field(Field Record::*member) const
    {
        const SettingsBinding self = *this;
        return SettingsBinding<Field>([self, member] { return self.value().*member; },
                                      [self, member](const Field& value) {
                                          T record = self.value();
                                          record.*member = value;
                                          self.setValue(record);
                                      },
                                      m_observe);
    }

    // A binding through a conversion both ways (for example a percentage shown
    // as one of a picker's items).
    template <typename U>
    SettingsBinding<U> map(std::function<U(const T&)> to, std::function<T(const U&)> from) const
    {
        const SettingsBinding self = *this;
        return SettingsBinding<U>([self, to] { return to(self.value()); },
                                  [self, from](const U& value) { self.setValue(from(value)); }, m_observe);
    }

private:
    Getter m_get;
    Setter m_set;
    Observer m_observe;
};

// The announcement of a SettingsState (templates cannot have signals).
class SettingsStateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

// A value owned by a window or a page, with bindings to it. Writing an equal
// value announces nothing. Bindings may outlive the state: they then read the
// default value and write nowhere.
template <typename T>
class SettingsState {
public:
    explicit SettingsState(T initial = T{}) : m_inner(std::make_shared<Inner>(std::move(initial))) {}

    const T& value() const { return m_inner->value; }
    void setValue(const T& value) { m_inner->set(value); }
    SettingsStateNotifier* notifier() const { return &m_inner->notifier; }

    SettingsBinding<T> binding() const
    {
        const std::weak_ptr<Inner> weak = m_inner;
        return SettingsBinding<T>(
            [weak] {
                const auto inner = weak.lock();
                return inner ? inner->value : T{};
            },
            [weak](const T& value) {
                if (const auto inner = weak.lock())
                    inner->set(value);
            },
            [weak](QObject* context, std::function<void()> onChange) {
                const auto inner = weak.lock();
                if (!inner)
                    return QMetaObject::Connection();
                return QObject::connect(&inner->notifier, &SettingsStateNotifier::changed, context,
                                        [onChange = std::move(onChange)] { onChange(); });
            });
    }

private:
    struct Inner {
        explicit Inner(T initial) : value(std::move(initial)) {}
        void set(const T& newValue)
        {
            if (newValue == value)
                return;
            value = newValue;
            Q_EMIT notifier.changed();
        }
        T value;
        SettingsStateNotifier notifier;
    };
    std::shared_ptr<Inner> m_inner;
};

}  // namespace NebrikShared
