/* What the greeting library offers. */
#ifdef __cplusplus
extern "C" {
#endif
LPCTSTR Greeting(void);
#ifdef __cplusplus
}
#endif
