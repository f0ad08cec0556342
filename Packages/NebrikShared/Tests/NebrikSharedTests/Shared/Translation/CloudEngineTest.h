#pragma once
// A fixture of the cloud engine over a scripted transport (no sockets) and a
// manual clock, with English messages.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/ScriptedHttpTransport.h"

#include <QString>
#include <gtest/gtest.h>
#include <utility>

class CloudEngineTest : public ::testing::Test {
protected:
    using Cloud = NebrikShared::CloudTranslationProvider;

    void SetUp() override { NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en); }

    Cloud engine(Cloud::Backend backend, QString key = QStringLiteral("sk-secret"))
    {
        Cloud::Services services;
        services.transport = [this] { return &m_transport; };
        services.clock = &m_clock;
        return Cloud(std::move(backend), std::move(key), QString(), services);
    }
    static Cloud::Backend chat() { return Cloud::OpenAICompatible{"http://127.0.0.1:1/v1", "gpt-test"}; }
    static Cloud::Backend anthropic() { return Cloud::Anthropic{"http://127.0.0.1:1/v1", "claude-test"}; }

    ScriptedHttpTransport m_transport;
    Platform::ManualScheduler m_clock;
};
