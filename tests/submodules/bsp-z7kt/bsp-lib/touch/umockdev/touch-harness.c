/* Runs a program against an emulated evdev touchscreen and replays an evemu
 * events file only once the program has opened the device; exits with the
 * program's status.
 *
 * usage: touch-harness DEV.umockdev DEV.ioctl EVENTS.events DEVNODE FIXUP.so -- PROG [ARGS]
 */
#include <umockdev.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static GMainLoop* loop;
static int child_status = -1;
static GPid child;
static UMockdevTestbed* tb;
static const char *devnode, *events;
static char pts[256];
static int phase; /* 0 = waiting for open, 1 = settle, 2 = replaying */

static void on_child_exit(GPid pid, gint status, gpointer data) {
    (void)data;
    child_status = status;
    g_spawn_close_pid(pid);
    g_main_loop_quit(loop);
}

static gboolean child_has_open(void) {
    char dir[64], link[400], target[256];
    struct dirent* e;
    gboolean found = FALSE;
    snprintf(dir, sizeof dir, "/proc/%d/fd", (int)child);
    DIR* d = opendir(dir);
    if (!d)
        return FALSE;
    while (!found && (e = readdir(d))) {
        snprintf(link, sizeof link, "%s/%s", dir, e->d_name);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            found = strcmp(target, pts) == 0;
        }
    }
    closedir(d);
    return found;
}

static gboolean tick(gpointer data) {
    (void)data;
    GError* err = NULL;
    if (phase == 0 && child_has_open()) {
        phase = 1;
        g_timeout_add(300, tick, NULL); /* let libinput drain + settle */
        return G_SOURCE_REMOVE;
    }
    if (phase == 1) {
        phase = 2;
        if (!umockdev_testbed_load_evemu_events(tb, devnode, events, &err))
            g_error("load_evemu_events: %s", err->message);
        fprintf(stderr, "harness: replaying %s\n", events);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv) {
    GError* err = NULL;
    if (argc < 8 || strcmp(argv[6], "--") != 0) {
        fprintf(stderr, "usage: %s DEV.umockdev DEV.ioctl EVENTS DEVNODE FIXUP.so -- PROG [ARGS]\n",
                argv[0]);
        return 2;
    }
    devnode = argv[4];
    events = argv[3];

    tb = umockdev_testbed_new(); /* sets $UMOCKDEV_DIR for us and children */
    if (!umockdev_testbed_add_from_file(tb, argv[1], &err) ||
        !umockdev_testbed_load_ioctl(tb, devnode, argv[2], &err))
        g_error("%s", err->message);

    /* udev db entry so libudev (systemd 252) treats the device as initialized */
    const char* root = umockdev_testbed_get_root_dir(tb);
    char* devlink = g_build_filename(root, devnode, NULL);
    ssize_t n = readlink(devlink, pts, sizeof pts - 1);
    if (n <= 0)
        g_error("cannot resolve %s", devlink);
    pts[n] = '\0';
    char* dbdir = g_build_filename(root, "run/udev/data", NULL);
    g_mkdir_with_parents(dbdir, 0755);
    /* umockdev's stat() is not active in this process: take major:minor from the ptymap */
    char* map = g_strdup_printf("%s/dev/.ptymap/%s", root, g_strdelimit(g_strdup(pts), "/", '_'));
    char devnum[32];
    n = readlink(map, devnum, sizeof devnum - 1);
    if (n <= 0)
        g_error("cannot resolve %s", map);
    devnum[n] = '\0';
    char* db = g_strdup_printf("%s/c%s", dbdir, devnum);
    if (!g_file_set_contents(db, "I:1\nG:seat\nQ:seat\nV:1\n", -1, &err))
        g_error("%s", err->message);

    char* preload = g_strdup_printf("%s:libumockdev-preload.so.0", argv[5]);
    char** envp = g_environ_setenv(g_get_environ(), "LD_PRELOAD", preload, TRUE);
    if (!g_spawn_async(NULL, argv + 7, envp,
                       G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                           G_SPAWN_CHILD_INHERITS_STDIN,
                       NULL, NULL, &child, &err))
        g_error("spawn: %s", err->message);

    loop = g_main_loop_new(NULL, FALSE);
    g_child_watch_add(child, on_child_exit, NULL);
    g_timeout_add(20, tick, NULL);
    g_main_loop_run(loop);
    g_object_unref(tb);
    return WIFEXITED(child_status) ? WEXITSTATUS(child_status) : 128 + WTERMSIG(child_status);
}
