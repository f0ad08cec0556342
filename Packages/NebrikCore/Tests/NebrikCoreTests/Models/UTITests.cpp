#include "NebrikCore/Models/UTI.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

TEST(UTITests, ImageIdentifiers)
{
    for (const char* yes :
         {"public.png", "public.jpeg", "public.tiff", "public.image", "com.compuserve.gif", "public.camera-raw-image"})
        EXPECT_TRUE(UTI::isImage(QString::fromLatin1(yes))) << yes;
    for (const char* no :
         {"public.heic", "com.microsoft.bmp-image", "PUBLIC.PNG", "public.IMAGE", "public.utf8-plain-text", ""})
        EXPECT_FALSE(UTI::isImage(QString::fromLatin1(no))) << no;
}

TEST(UTITests, ExtensionTestsIgnoreCaseAndNothingElse)
{
    EXPECT_TRUE(UTI::isImageFileExtension(u"JPG"));
    EXPECT_TRUE(UTI::isImageFileExtension(u"Heic"));
    EXPECT_FALSE(UTI::isImageFileExtension(u".jpg"));
    EXPECT_FALSE(UTI::isImageFileExtension(u"jpg "));
    EXPECT_FALSE(UTI::isImageFileExtension(u""));
    for (const char16_t* shared : {u"md", u"TXT", u"Csv"}) {
        EXPECT_TRUE(UTI::isPlainTextFileExtension(shared));
        EXPECT_TRUE(UTI::isDocumentFileExtension(shared));
    }
    EXPECT_TRUE(UTI::isPlainTextFileExtension(u"json"));
    EXPECT_FALSE(UTI::isDocumentFileExtension(u"json"));
    EXPECT_TRUE(UTI::isDocumentFileExtension(u"pdf"));
    EXPECT_FALSE(UTI::isPlainTextFileExtension(u"pdf"));
    EXPECT_TRUE(UTI::isArchiveFileExtension(u"tgz"));
    EXPECT_TRUE(UTI::isArchiveFileExtension(u"GZ"));
    EXPECT_TRUE(UTI::isVideoFileExtension(u"MOV"));
    EXPECT_TRUE(UTI::isAudioFileExtension(u"opus"));
    EXPECT_EQ(UTI::imageFileExtensions().size(), 13);
    EXPECT_EQ(UTI::videoFileExtensions().size(), 8);
    EXPECT_EQ(UTI::audioFileExtensions().size(), 11);
    EXPECT_EQ(UTI::archiveFileExtensions().size(), 10);
    EXPECT_EQ(UTI::plainTextFileExtensions().size(), 10);
    EXPECT_EQ(UTI::documentFileExtensions().size(), 15);
}

TEST(UTITests, MarkerSets)
{
    EXPECT_EQ(UTI::legacyDoNotRecordMarkers().size(), 4);
    EXPECT_EQ(UTI::doNotRecordMarkers().size(), 7);
    EXPECT_TRUE(UTI::doNotRecordMarkers().contains("org.nspasteboard.TransientType"));
    EXPECT_TRUE(UTI::doNotRecordMarkers().contains("com.agilebits.onepassword"));
    EXPECT_EQ(UTI::metadataMarkers(), QSet<QString>{"org.nspasteboard.source"});
    EXPECT_FALSE(UTI::doNotRecordMarkers().intersects(UTI::metadataMarkers()));
}

}  // namespace
