// The studio's camera and the album through the driver: a snapshot taken, framed and kept is a JPEG of the
// framed picture in the writable folder, listed in "photoData", shared by the result layer and shown by
// the album; a snapshot thrown away saves nothing; photos kept one after another are numbered in order,
// and the album walks them the same way after the game is started again over the same folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>, which it needs

#include "PhotoStudioPlay.h"
#include "RestPlace/AlbumScene.h"
#include "RestPlace/PhotoDataService.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Text.h"
#include "platform/java/RecordingJavaBridge.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using photoplay::PhotoStudio;

constexpr const char* kRestartFolderVariable = "ND_ALBUM_RESTART_FOLDER";

/// A picture as RGB rows, top row first.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * width + x) * 3]; }
};

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

/// Decodes a JPEG file with libjpeg; an empty picture when it is not one.
Rgb readJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    Rgb out;
    if (bytes.empty()) return out;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1); };
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.width = out.height = 0;
        out.px.clear();
        return out;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.px.resize(size_t(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.px[size_t(info.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

/// What `nodes` look like drawn, each by its own transform, on white into a picture of `w` x `h`.
Rgb render(int w, int h, std::initializer_list<engine::Node*> nodes) {
    engine::RefPtr<engine::RenderTexture> picture(engine::RenderTexture::create(w, h));
    picture->beginWithClear(1, 1, 1, 1);
    for (engine::Node* node : nodes) node->visit(picture->getRenderer(), engine::Mat4::identity(), 0);
    picture->end();
    engine::RefPtr<engine::Image> image(picture->newImage());
    image->release();  // newImage hands over a reference of its own
    Rgb out{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
    for (size_t i = 0; i < size_t(w) * h; ++i)
        for (int c = 0; c < 3; ++c) out.px[i * 3 + c] = image->getData()[i * 4 + c];
    return out;
}

/// The mean difference per channel between a's block at (ax, ay) and b's at (bx, by), both w x h.
double meanDifference(const Rgb& a, int ax, int ay, const Rgb& b, int bx, int by, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(ax + x, ay + y)[c]) - int(b.at(bx + x, by + y)[c]));
    return sum / (double(w) * h * 3);
}

class PhotoSnapshot : public PhotoStudio {
protected:
    size_t played(const std::string& sound) const {
        const std::vector<std::string> all = driver->audio().getPlayedEffects();
        return static_cast<size_t>(std::count(all.begin(), all.end(), sound));
    }
    PhotoDataService* photos() const { return qp::Singleton<PhotoDataService>::getInstance(); }
    engine::Sprite* frameSprite() const {
        return dynamic_cast<engine::Sprite*>(driver->findIncludingHidden("frameSprite"));
    }
    std::vector<std::string> pictures() const {
        std::vector<std::string> out;
        for (const std::string& name : driver->writtenFiles())
            if (name.rfind("ImageNo", 0) == 0) out.push_back(name);
        return out;
    }
    /// The "no" of each element of the list file, in file order.
    std::vector<int> listed() const {
        engine::Value root;
        std::vector<int> out;
        if (!engine::plist::parse(driver->readWrittenFile(PhotoDataService::kListFile), root, nullptr)) return out;
        for (const engine::Value& element : root.asValueVector()) out.push_back(element.asValueMap().at("no").asInt());
        return out;
    }
    /// A studio made ready and a snapshot kept; the result layer is up.
    void keepOne() {
        PhotoScene* studio = open();
        ASSERT_NE(studio, nullptr);
        readyCamera(studio);
        keepASnapshot();
    }
    /// The album as a new studio's album button opens it.
    AlbumScene* openAlbum() {
        if (!open()) return nullptr;
        if (!driver->tap("albumButton")) return nullptr;
        driver->step(2);
        return top<AlbumScene>();
    }
    std::string counter() const {
        auto* text = dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("Text_1"));
        return text ? text->getString() : "";
    }
    /// The number of the photo the album shows (-1: none of the list's).
    int shownPhoto() const {
        auto* sprite = dynamic_cast<engine::Sprite*>(driver->findIncludingHidden("ui_photobg_0"));
        if (!sprite || !sprite->getTexture()) return -1;
        for (const Photo& photo : photos()->getAllPhotos())
            if (sprite->getTexture()->getPath() == engine::TextureCache::getInstance()->addImage(photo.path)->getPath())
                return photo.no;
        return -1;
    }
    /// An arrow tapped and the slide waited out; the counter and the photo shown then.
    std::pair<std::string, int> stepAlbum(const char* arrow) {
        EXPECT_TRUE(driver->tap(arrow));
        driver->advance(0.6);
        return {counter(), shownPhoto()};
    }
};

}  // namespace

TEST_F(PhotoSnapshot, AKeptSnapshotIsAJpegOfTheFramedPictureListedSharedAndInTheAlbum) {
    PhotoScene* studio = open();
    ASSERT_NE(studio, nullptr);
    readyCamera(studio);

    // What the camera sees, drawn at the moment the camera button is let go.
    engine::Node* bg = driver->scene()->getChildByTag(PhotoScene::kLayerTag)->getChildByName("PhotoBgPanel")->getChildByTag(PhotoScene::kBgLayerTag);
    engine::Node* girl = driver->scene()->getChildByTag(PhotoScene::kLayerTag)->getChildByName("CharactorPanel")->getChildByTag(PhotoScene::kGirlTag);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 camera = driver->centreOf(driver->find("Button_photo_1"));
    driver->touchDown(camera);
    driver->step();
    const Rgb scene = render(int(window.width), int(window.height), {bg, girl});
    driver->touchUp(camera);
    EXPECT_EQ(played("sound/camera.mp3"), 0u);
    driver->advance(1.5);
    EXPECT_EQ(played("sound/camera.mp3"), 1u);
    for (const char* name : {"PhotoFrame", "Button_save", "Button_cancel", "flashPanel"}) EXPECT_TRUE(visible(name)) << name;
    engine::Sprite* frame = frameSprite();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    EXPECT_TRUE(pictures().empty());

    ASSERT_TRUE(driver->tap("Button_save"));
    driver->advance(2.0);
    EXPECT_FALSE(visible("PhotoFrame"));
    EXPECT_FALSE(visible("flashPanel"));
    EXPECT_TRUE(visible("Button_post"));
    EXPECT_FALSE(visible("Button_photo_1"));

    // The picture: a real JPEG of the framed snapshot, the frame's size less its shadow.
    ASSERT_EQ(pictures(), std::vector<std::string>{"ImageNo0.jpg"});
    EXPECT_EQ(listed(), std::vector<int>{0});
    const Rgb saved = readJpeg(driver->writableFolder() + "ImageNo0.jpg");
    const engine::Size frameSize = frame->getContentSize();
    ASSERT_EQ(saved.width, int(frameSize.width) - 30);
    ASSERT_EQ(saved.height, int(frameSize.height) - 10);
    const Rgb framed = render(saved.width, saved.height, {frame});
    EXPECT_LT(meanDifference(saved, 0, 0, framed, 0, 0, saved.width, saved.height), 3.0);
    // Its portrait is the middle of what the camera saw, upright: 265 x 340 with its top-left 10 and 21
    // pixels into the picture, cut 132 left of the window's centre and reaching 170 above 0.45 of its height.
    const int cutX = int(std::lround(0.5 * window.width - 132)), cutTop = int(window.height) - int(std::lround(0.45 * window.height - 170)) - 340;
    EXPECT_LT(meanDifference(saved, 10, 21, scene, cutX, cutTop, 265, 340), 6.0);
    EXPECT_GT(meanDifference(saved, 10, 21, scene, cutX, cutTop + 40, 265, 300), 6.0);  // a cut elsewhere differs

    // Share hands the newest photo's full path to the Java part.
    ASSERT_TRUE(driver->tap("Button_post"));
    const auto shared = driver->java().callsTo("shareImage");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shared[0].arguments.at(0)), driver->writableFolder() + "ImageNo0.jpg");

    // The album of a new studio shows it.
    ASSERT_NE(openAlbum(), nullptr);
    EXPECT_EQ(counter(), "1/1");
    EXPECT_TRUE(visible("AlbumPanel"));
    EXPECT_EQ(shownPhoto(), 0);
    EXPECT_EQ(stepAlbum("Button_4"), std::make_pair(std::string("1/1"), 0));
}

TEST_F(PhotoSnapshot, AThrownAwaySnapshotSavesNothingAndTheCameraIsReadyAgain) {
    PhotoScene* studio = open();
    ASSERT_NE(studio, nullptr);
    readyCamera(studio);
    takeSnapshot();
    ASSERT_TRUE(driver->tap("Button_cancel"));
    driver->advance(2.0);
    for (const char* name : {"PhotoFrame", "flashPanel", "Button_save"}) EXPECT_FALSE(visible(name)) << name;
    EXPECT_TRUE(pictures().empty());
    EXPECT_EQ(driver->readWrittenFile(PhotoDataService::kListFile), "");
    // The mode buttons are back with the camera; a second snapshot goes over the first in the frame.
    EXPECT_TRUE(visible("Bottom_1"));
    EXPECT_TRUE(visible("Button_photo_1"));
    takeSnapshot();
    EXPECT_EQ(frameSprite()->getChildrenCount(), 2u);
    ASSERT_TRUE(driver->tap("Button_cancel"));
    driver->advance(1.0);
    EXPECT_TRUE(pictures().empty());

    // The album without photos: 0/0, no photo area, arrows that only sound.
    ASSERT_NE(openAlbum(), nullptr);
    EXPECT_EQ(counter(), "0/0");
    EXPECT_FALSE(visible("AlbumPanel"));
    const size_t sounds = played("sound/sub_button.mp3");
    EXPECT_EQ(stepAlbum("Button_3"), std::make_pair(std::string("0/0"), -1));
    EXPECT_EQ(played("sound/sub_button.mp3"), sounds + 1);
    // Back opens a new studio at its beginning.
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    PhotoScene* fresh = top<PhotoScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->getIsDressup() || fresh->getIsPhotoBg());
}

TEST_F(PhotoSnapshot, PhotosKeptInARowAreNumberedInOrderAndTheAlbumWalksThemAlsoAfterARestart) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("photo " + std::to_string(k));
        keepOne();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(pictures(), (std::vector<std::string>{"ImageNo0.jpg", "ImageNo1.jpg", "ImageNo2.jpg"}));
    EXPECT_EQ(listed(), (std::vector<int>{0, 1, 2}));
    // The share of the last result layer is the newest photo.
    ASSERT_TRUE(driver->tap("Button_post"));
    EXPECT_EQ(std::get<std::string>(driver->java().callsTo("shareImage").back().arguments.at(0)),
              driver->writableFolder() + "ImageNo2.jpg");

    // The album starts at the oldest; right walks up and wraps, left walks down from the newest.
    ASSERT_NE(openAlbum(), nullptr);
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(shownPhoto(), 0);
    EXPECT_EQ(stepAlbum("Button_3"), std::make_pair(std::string("3/3"), 2));
    EXPECT_EQ(stepAlbum("Button_3"), std::make_pair(std::string("2/3"), 1));
    EXPECT_EQ(stepAlbum("Button_3"), std::make_pair(std::string("1/3"), 0));
    EXPECT_EQ(stepAlbum("Button_4"), std::make_pair(std::string("2/3"), 1));
    EXPECT_EQ(stepAlbum("Button_4"), std::make_pair(std::string("3/3"), 2));
    EXPECT_EQ(stepAlbum("Button_4"), std::make_pair(std::string("1/3"), 0));
    // A tap during a slide does nothing.
    ASSERT_TRUE(driver->tap("Button_4"));
    ASSERT_TRUE(driver->tap("Button_4"));
    driver->advance(0.6);
    EXPECT_EQ(counter(), "2/3");

    // The game started again (a new process) over the same folder finds the same album.
    const fs::path seen = fs::path(driver->writableFolder()) / "album-seen.txt";
    const std::string folder = driver->writableFolder();
    driver.reset();
    setenv(kRestartFolderVariable, folder.c_str(), 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=PhotoAlbumRestart.DISABLED_ShowsTheSavedPhotos",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The new process's own report goes to a file beside the photos, shown when it failed.
    const std::string report = (fs::path(folder) / "album-restart.log").string();
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &output, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&output);
    unsetenv(kRestartFolderVariable);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream log(report);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::string((std::istreambuf_iterator<char>(log)), {});
    std::ifstream in(seen);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "1/3 0, 3/3 2, 2/3 1, 1/3 0");
    launch([] { return engine::Scene::create(); });  // for the fixture's own end
}

// Run by the test above in a process of its own: the album of a game launched over the folder it names.
class PhotoAlbumRestart : public PhotoSnapshot {};

TEST_F(PhotoAlbumRestart, DISABLED_ShowsTheSavedPhotos) {
    const char* folder = std::getenv(kRestartFolderVariable);
    if (!folder) GTEST_SKIP() << "run by PhotosKeptInARowAreNumberedInOrderAndTheAlbumWalksThemAlsoAfterARestart";
    host::DriverOptions o = options();
    o.writableFolder = folder;
    driver.reset();
    driver = std::make_unique<host::Driver>(o);
    ASSERT_TRUE(driver->launch(std::make_unique<ScenePlayApp>([] { return engine::Scene::create(); })));
    ASSERT_NE(openAlbum(), nullptr);
    std::string seen = counter() + " " + std::to_string(shownPhoto());
    for (int k = 0; k < 3; ++k) {
        const auto [text, no] = stepAlbum("Button_3");
        seen += ", " + text + " " + std::to_string(no);
    }
    std::ofstream(fs::path(folder) / "album-seen.txt") << seen;
}
