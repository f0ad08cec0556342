// The web module: pages drawn by QtWebEngine. Built as a shared module of its
// own and opened by the first link or HTML sticker, so Chromium is not loaded at
// launch.
#include "Platform/Heavy/HeavyModules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <unistd.h>

QT_BEGIN_NAMESPACE
// QtGui's shared context, the one QtWebEngine renders with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// What a page may load besides the navigation itself. A link page loads web
// resources and what it builds in memory; a local document only its own file and
// inline data.
class RequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    // Empty `onlyFile`: a web page.
    explicit RequestFilter(QUrl onlyFile, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_onlyFile(std::move(onlyFile))
    {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        const bool inMemory = scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        bool allowed;
        if (m_onlyFile.isEmpty())
            allowed = isWebScheme(url) || inMemory;
        else
            allowed = inMemory || url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_onlyFile;
        if (!allowed)
            info.block(true);
    }

private:
    QUrl m_onlyFile;
};

class StickerPage final : public QWebEnginePage {
public:
    StickerPage(QWebEngineProfile* profile, QUrl onlyFile) : QWebEnginePage(profile), m_onlyFile(std::move(onlyFile))
    {
        // Every permission a page may ask for is refused: camera, microphone,
        // location, notifications, screen capture, pointer lock.
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!m_onlyFile.isEmpty())
            return url.adjusted(QUrl::RemoveFragment) == m_onlyFile ||
                   (!isMainFrame && url.scheme() == QLatin1String("data"));
        return isWebScheme(url) || (!isMainFrame && url.scheme() == QLatin1String("about"));
    }
    // No new windows or tabs: a link that asks for one goes nowhere.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // A sticker shows no file dialogs of a page.
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    QUrl m_onlyFile;
};

// A web view that owns its page and profile and deletes the page first: a
// profile deleted under a live page takes the page's renderer down with it.
class StickerWebView final : public QWebEngineView {
public:
    StickerWebView(QUrl onlyFile, QWidget* parent) : QWebEngineView(parent)
    {
        // Without a storage name the profile is off the record: cookies, cache and
        // history stay in memory and end with the sticker.
        m_profile = new QWebEngineProfile();
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setUrlRequestInterceptor(new RequestFilter(onlyFile, m_profile));
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        QWebEngineSettings* settings = m_profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, onlyFile.isEmpty());
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        if (!onlyFile.isEmpty()) {
            settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
            settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        }
        m_page = new StickerPage(m_profile, onlyFile);
        setPage(m_page);
    }

    ~StickerWebView() override
    {
        delete m_page;
        m_page = nullptr;
        delete m_profile;
    }

private:
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
};

class WebModuleImpl final : public Platform::WebModule {
public:
    QWidget* createLinkView(const QUrl& url, QWidget* parent) override
    {
        auto* view = new StickerWebView(QUrl(), parent);
        if (isWebScheme(url))
            view->load(url);
        return view;
    }

    QWidget* createLocalDocumentView(const QString& path, QWidget* parent) override
    {
        const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        auto* view = new StickerWebView(file, parent);
        view->load(file);
        return view;
    }

    QUrl currentUrl(QWidget* view) const override
    {
        const auto* webView = qobject_cast<QWebEngineView*>(view);
        return webView ? webView->url() : QUrl();
    }
};

// QtWebEngine renders through a context shared with QtGui's, which Qt normally
// wants set before the application object exists. Setting it at launch costs
// every start the time and memory of an OpenGL context, so the module makes and
// installs it itself, the first time a web sticker needs one.
void installSharedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(qApp);
    if (context->create())
        qt_gl_set_global_share_context(context);
}

}  // namespace

extern "C" Q_DECL_EXPORT Platform::WebModule* stiktoModuleInstance()
{
    // Chromium refuses to start its sandbox as root (CI runs as root); an
    // ordinary user keeps it.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    installSharedContext();
    static WebModuleImpl module;
    return &module;
}
