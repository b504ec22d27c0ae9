# The browser front end: filled in below.
